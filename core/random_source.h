// random_source.h: the generator behind every random draw.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace yubisaki {

// xoshiro256** with splitmix64 seeding: small, fast, and cheap to reseed,
// which the fly games do before every draw.
class RandomSource {
public:
    // No seed: start from the operating system's entropy.
    explicit RandomSource(std::optional<std::uint64_t> seed = std::nullopt);

    // A uniform number in [0, 1).
    double next();
    // Mixes a clock reading into the generator.
    void reseed(std::uint64_t clockReading);

private:
    std::uint64_t nextBits();
    void seedFrom(std::uint64_t seed);

    std::array<std::uint64_t, 4> state_{};
};

}  // namespace yubisaki
