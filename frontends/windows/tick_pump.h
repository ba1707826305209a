// tick_pump.h: delivering the window timers' due ticks against a monotonic clock.
#pragma once

#include <cstdint>
#include <optional>

#include "core/timer_schedule.h"

namespace yubisaki {

// A tick due this close ahead counts as due: the system timer that wakes us
// rounds to whole milliseconds, and waiting again for 1 ms costs a full
// timer period.
inline constexpr std::int64_t earlyToleranceMs = 1;

// Ticks overdue by more than this (the machine was suspended, a window was
// dragged) are dropped, as Windows drops overdue WM_TIMER messages, instead
// of running a game clock forward in one burst.
inline constexpr std::int64_t catchUpLimitMs = 250;

// Delivers, in order, every tick due by `now` to `tick(due)`, until
// `stopped()` holds. A tick handler may change the schedule (set a timer,
// open a box that drops ticks); the next due tick is read afresh each time.
template <typename Tick, typename Stopped>
int deliverDueTicks(TimerSchedule& schedule, std::int64_t now, Tick&& tick, Stopped&& stopped) {
    schedule.dropDueBy(now - catchUpLimitMs - 1);
    return schedule.deliverDue(now + earlyToleranceMs, tick, stopped);
}

// How long to sleep until the next due tick: none when no timer runs, 0 when
// one is due already.
std::optional<std::int64_t> delayToNextTick(const TimerSchedule& schedule, std::int64_t now);

}  // namespace yubisaki
