// signing.cpp: libsodium's Ed25519 and SHA-256, and the signed texts, one line per member.
#include "shell/world/signing.h"

#include <sodium.h>

#include <stdexcept>

namespace yubisaki::world {

namespace {
void ensureSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium could not start");
}
const unsigned char* bytesOf(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }
}  // namespace

std::string toHex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

std::optional<std::string> fromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    const auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t at = 0; at < hex.size(); at += 2) {
        const int high = digit(hex[at]), low = digit(hex[at + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

std::string sha256Hex(std::string_view bytes) {
    ensureSodium();
    unsigned char hash[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(hash, bytesOf(bytes), bytes.size());
    return toHex({reinterpret_cast<const char*>(hash), sizeof hash});
}

KeyPair makeKeyPair() {
    ensureSodium();
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(publicKey, secretKey);
    KeyPair keys{std::string(reinterpret_cast<const char*>(publicKey), sizeof publicKey),
                 std::string(reinterpret_cast<const char*>(secretKey), sizeof secretKey)};
    sodium_memzero(secretKey, sizeof secretKey);
    return keys;
}

std::string sign(const KeyPair& keys, std::string_view message) {
    ensureSodium();
    if (keys.secretKey.size() != crypto_sign_SECRETKEYBYTES) throw std::invalid_argument("not an Ed25519 secret key");
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, bytesOf(message), message.size(), bytesOf(keys.secretKey));
    return {reinterpret_cast<const char*>(signature), sizeof signature};
}

bool signatureHolds(std::string_view publicKey, std::string_view message, std::string_view signature) {
    ensureSodium();
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES || signature.size() != crypto_sign_BYTES) return false;
    return crypto_sign_verify_detached(bytesOf(signature), bytesOf(message), message.size(), bytesOf(publicKey)) == 0;
}

std::string signedBytes(const RunMessage& run) {
    return "yubisaki world run 1\ngame " + std::to_string(run.game) + "\nresult " + run.result + "\nengine " +
           run.engine + "\nkey " + run.publicKeyHex + "\nat " + std::to_string(run.at) + "\nreplay-sha256 " +
           sha256Hex(run.replay) + "\n";
}

std::string nameSignedBytes(std::string_view publicKeyHex, std::string_view name, std::int64_t at) {
    return "yubisaki world name 1\nkey " + std::string(publicKeyHex) + "\nname " + std::string(name) + "\nat " +
           std::to_string(at) + "\n";
}

std::string deleteSignedBytes(std::string_view publicKeyHex, std::int64_t at) {
    return "yubisaki world delete 1\nkey " + std::string(publicKeyHex) + "\nat " + std::to_string(at) + "\n";
}

}  // namespace yubisaki::world
