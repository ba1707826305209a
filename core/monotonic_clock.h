// monotonic_clock.h: the clock every front end on real time keeps its deadlines by.
#pragma once

#include <cstdint>

namespace yubisaki {

// Milliseconds of a clock that never goes back, whatever is done to the
// wall clock; its zero is arbitrary.
std::int64_t monotonicMilliseconds();

// A seed for the random numbers, from the same clock at its finest grain:
// two reseeds a moment apart give different seeds.
std::uint64_t seedFromClock();

}  // namespace yubisaki
