// random_source.cpp: forced draws first, then a 64-bit Mersenne Twister.
#include "platform/random_source.h"

namespace yubisaki {

RandomSource::RandomSource(std::optional<std::uint64_t> seed)
    : generator_(seed ? *seed : std::random_device{}()) {}

double RandomSource::next() {
    if (!forced_.empty()) {
        const double value = forced_.front();
        forced_.pop_front();
        return value;
    }
    // 53 random bits give every double of [0, 1) on a uniform grid.
    return static_cast<double>(generator_() >> 11) * 0x1.0p-53;
}

void RandomSource::reseed(std::uint64_t clockReading) {
    // Mix, not replace: the same clock reading twice still moves on.
    generator_.seed(generator_() ^ (clockReading * 0x9E3779B97F4A7C15ull));
}

}  // namespace yubisaki
