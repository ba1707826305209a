// tick_pump.cpp: the catch-up rule over the timers' deadlines.
#include "core/tick_pump.h"

#include <algorithm>
#include <utility>

namespace yubisaki {

TickPump::TickPump(Clock clock, Waker waker, Tick tick)
    : clock_(std::move(clock)), waker_(std::move(waker)), tick_(std::move(tick)) {}

void TickPump::setTimer(WindowId window, int intervalMs) {
    schedule_.set(window, intervalMs, clock_());
    arm();
}

int TickPump::deliverDue() {
    // The wake-up that brought us here, if one did, has fired.
    armed_ = Armed::Unknown;
    // Called again from inside a tick (a modal loop's timer): the delivery
    // under way goes on and arms the next wake-up when it is done.
    if (delivering_) return 0;
    int delivered = 0;
    if (!stopped_ && holds_ == 0) {
        delivering_ = true;
        const std::int64_t now = clock_();
        const auto oldest = schedule_.next();
        if (oldest && now - oldest->time > catchUpLimitMs) {
            schedule_.dropDueBy(now);
        } else {
            delivered = schedule_.deliverDue(
                now + earlyToleranceMs, [this](const TimerSchedule::Due& due) { tick_(due.window); },
                [this] { return stopped_ || holds_ > 0; });
        }
        delivering_ = false;
    }
    arm();
    return delivered;
}

void TickPump::hold() {
    ++holds_;
    arm();
}

void TickPump::release() {
    if (holds_ == 0) return;
    if (--holds_ == 0) schedule_.dropDueBy(clock_());
    arm();
}

void TickPump::stop() {
    stopped_ = true;
    arm();
}

std::optional<std::int64_t> TickPump::nextWake() const {
    if (stopped_ || holds_ > 0) return std::nullopt;
    const auto due = schedule_.next();
    if (!due) return std::nullopt;
    return due->time;
}

void TickPump::arm() {
    if (delivering_) return;
    const auto wake = nextWake();
    if (!wake) {
        if (armed_ == Armed::None) return;
        armed_ = Armed::None;
        waker_(std::nullopt);
        return;
    }
    if (armed_ == Armed::At && armedAt_ == *wake) return;
    armed_ = Armed::At;
    armedAt_ = *wake;
    waker_(std::max<std::int64_t>(0, *wake - clock_()));
}

}  // namespace yubisaki
