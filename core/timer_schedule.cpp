// timer_schedule.cpp: deadlines of the window timers.
#include "core/timer_schedule.h"

namespace yubisaki {

void TimerSchedule::set(WindowId window, int intervalMs, std::int64_t now) {
    Timer& timer = timers_[window];
    if (intervalMs < 0) intervalMs = 0;
    if (timer.interval == intervalMs) return;
    timer.interval = intervalMs;
    timer.due = now + intervalMs;
    timer.startOrder = ++starts_;
}

std::optional<TimerSchedule::Due> TimerSchedule::next() const {
    std::optional<Due> best;
    std::uint64_t bestOrder = 0;
    for (std::size_t index = 0; index < timers_.size(); ++index) {
        const WindowId window(index);
        const Timer& timer = timers_[window];
        if (timer.interval == 0) continue;
        if (!best || timer.due < best->time || (timer.due == best->time && timer.startOrder < bestOrder)) {
            best = Due{window, timer.due};
            bestOrder = timer.startOrder;
        }
    }
    return best;
}

void TimerSchedule::advance(WindowId window) {
    Timer& timer = timers_[window];
    if (timer.interval > 0) timer.due += timer.interval;
}

void TimerSchedule::dropDueBy(std::int64_t now) {
    for (Timer& timer : timers_) {
        if (timer.interval == 0 || timer.due > now) continue;
        const std::int64_t missed = (now - timer.due) / timer.interval + 1;
        timer.due += missed * timer.interval;
    }
}

}  // namespace yubisaki
