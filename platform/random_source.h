// random_source.h: the generator behind every random draw, with forced draws for tests and bots.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <random>

namespace yubisaki {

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
    std::mt19937_64 generator_;
    std::deque<double> forced_;
};

}  // namespace yubisaki
