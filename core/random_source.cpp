// random_source.cpp: xoshiro256** seeded by splitmix64.
#include "core/random_source.h"

#include <random>

namespace yubisaki {

namespace {
std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr std::uint64_t rotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

std::uint64_t entropy() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}
}  // namespace

RandomSource::RandomSource(std::optional<std::uint64_t> seed) { seedFrom(seed ? *seed : entropy()); }

void RandomSource::seedFrom(std::uint64_t seed) {
    for (std::uint64_t& word : state_) word = splitmix64(seed);
}

std::uint64_t RandomSource::nextBits() {
    const std::uint64_t result = rotateLeft(state_[1] * 5, 7) * 9;
    const std::uint64_t shifted = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= shifted;
    state_[3] = rotateLeft(state_[3], 45);
    return result;
}

double RandomSource::next() {
    // 53 random bits give every double of [0, 1) on a uniform grid.
    return static_cast<double>(nextBits() >> 11) * 0x1.0p-53;
}

void RandomSource::reseed(std::uint64_t clockReading) {
    // Mix, not replace: the same clock reading twice still moves on.
    seedFrom(nextBits() ^ clockReading);
}

}  // namespace yubisaki
