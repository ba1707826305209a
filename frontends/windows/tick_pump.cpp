// tick_pump.cpp: the wait until the next due tick.
#include "frontends/windows/tick_pump.h"

namespace yubisaki {

std::optional<std::int64_t> delayToNextTick(const TimerSchedule& schedule, std::int64_t now) {
    const auto due = schedule.next();
    if (!due) return std::nullopt;
    return due->time > now ? due->time - now : 0;
}

}  // namespace yubisaki
