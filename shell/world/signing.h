// signing.h: the player's Ed25519 key, and the exact bytes each signed request of the world board signs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace yubisaki::world {

// Lower-case hexadecimal of bytes, and back (nothing for anything else).
std::string toHex(std::string_view bytes);
std::optional<std::string> fromHex(std::string_view hex);

// SHA-256 of bytes, in hexadecimal.
std::string sha256Hex(std::string_view bytes);

struct KeyPair {
    std::string publicKey;  // 32 bytes
    std::string secretKey;  // 64 bytes: the seed, then the public key
};
KeyPair makeKeyPair();
// The signature of `message` (64 bytes).
std::string sign(const KeyPair& keys, std::string_view message);
// Whether `signature` is the key's over `message`; false for keys and signatures of the wrong size.
bool signatureHolds(std::string_view publicKey, std::string_view message, std::string_view signature);

// What a run's signature covers: the game, the claimed result, the engine's
// version, the key, the moment of sending and the replay (through its hash).
struct RunMessage {
    int game = 0;
    std::string result;  // plain decimal text, as the history writes it
    std::string engine;
    std::string publicKeyHex;
    std::int64_t at = 0;  // milliseconds since 1970, UTC
    std::string replay;
};
std::string signedBytes(const RunMessage& run);
// A display name claimed, and a player's data removed.
std::string nameSignedBytes(std::string_view publicKeyHex, std::string_view name, std::int64_t at);
std::string deleteSignedBytes(std::string_view publicKeyHex, std::int64_t at);

}  // namespace yubisaki::world
