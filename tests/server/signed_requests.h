// signed_requests.h: a player with a key of its own, making the requests a client sends.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/history.h"
#include "shell/world/signing.h"

namespace yubisaki::testing {

struct Player {
    world::KeyPair keys = world::makeKeyPair();
    std::string keyHex() const { return world::toHex(keys.publicKey); }

    // The body of POST /api/runs for this game, claimed result and replay, signed at `at`.
    nlohmann::json run(int game, const std::string& result, const std::string& replay, std::int64_t at,
                       const std::string& engine) const;
    nlohmann::json run(const HistoryEntry& entry, std::int64_t at, const std::string& engine) const {
        return run(entry.game, entry.result.text(), entry.replay, at, engine);
    }
    nlohmann::json name(const std::string& name, std::int64_t at) const;
    nlohmann::json removal(std::int64_t at) const;
};

}  // namespace yubisaki::testing
