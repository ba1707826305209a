// random_source.h: the generator behind every random draw, with forced draws for tests and bots.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>

namespace yubisaki {

// xoshiro256** with splitmix64 seeding: small, fast, and cheap to reseed,
// which the fly games do before every draw.
class RandomSource {
public:
    // No seed: start from the operating system's entropy.
    explicit RandomSource(std::optional<std::uint64_t> seed = std::nullopt);

    // Queued values come first, in order; then the generator's own.
    double next();
    // Mixes a clock reading into the generator; the queue is left alone.
    void reseed(std::uint64_t clockReading);
    // Values must lie in [0, 1).
    void force(double value) { forced_.push_back(value); }
    std::size_t forcedLeft() const { return forced_.size(); }

private:
    std::uint64_t nextBits();
    void seedFrom(std::uint64_t seed);

    std::array<std::uint64_t, 4> state_{};
    std::deque<double> forced_;
};

}  // namespace yubisaki
