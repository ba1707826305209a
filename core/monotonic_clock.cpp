// monotonic_clock.cpp: the standard library's steady clock (on Windows it
// reads the performance counter, in a browser performance.now()).
#include "core/monotonic_clock.h"

#include <chrono>

namespace yubisaki {

std::int64_t monotonicMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::uint64_t seedFromClock() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace yubisaki
