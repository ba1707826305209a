// signed_requests.cpp: the bodies, signed over the bytes the server checks.
#include "signed_requests.h"

namespace yubisaki::testing {

nlohmann::json Player::run(int game, const std::string& result, const std::string& replay, std::int64_t at,
                           const std::string& engine) const {
    const world::RunMessage message{game, result, engine, keyHex(), at, replay};
    return {{"game", game},
            {"result", result},
            {"engine", engine},
            {"key", keyHex()},
            {"at", at},
            {"replay", replay},
            {"signature", world::toHex(world::sign(keys, world::signedBytes(message)))}};
}

nlohmann::json Player::name(const std::string& name, std::int64_t at) const {
    return {{"name", name},
            {"at", at},
            {"signature", world::toHex(world::sign(keys, world::nameSignedBytes(keyHex(), name, at)))}};
}

nlohmann::json Player::removal(std::int64_t at) const {
    return {{"at", at}, {"signature", world::toHex(world::sign(keys, world::deleteSignedBytes(keyHex(), at)))}};
}

}  // namespace yubisaki::testing
