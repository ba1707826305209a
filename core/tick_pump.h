// tick_pump.h: the one place that decides which window ticks are due, late or dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "core/platform.h"
#include "core/timer_schedule.h"

namespace yubisaki {

// Every front end on a real clock delivers its ticks through a TickPump: the
// front end says what time it is and wakes the pump when asked; the pump
// keeps the deadlines and decides, the same way everywhere, what a wake-up
// delivers. The catch-up rule:
//
// - A tick is due once its deadline has come; one due within
//   earlyToleranceMs counts as due, because system timers wake us in whole
//   milliseconds and waiting again for the last one costs a whole timer
//   period.
// - A wake-up that finds the oldest due tick at most catchUpLimitMs late (a
//   hiccup: a loaded machine, a slow frame) delivers every due tick, one by
//   one in deadline order, so that a game's clock keeps to the wall's.
// - A wake-up that finds it later than that (a stall: the program was
//   stopped, the machine slept, a window was dragged) drops every due tick:
//   the game stands still for the stall, as it does while a box is open,
//   instead of running on in a burst the player never saw. The deadlines
//   keep their grid.
// - While the pump is held (a box is open, the program is suspended) nothing
//   is delivered, and the ticks that fell due meanwhile are dropped when it
//   is let go.
//
// So a stall of up to half a second costs the player nothing and a longer
// one costs no more than half a second of play unseen, on every front end.
class TickPump {
public:
    // Milliseconds of a monotonic clock.
    using Clock = std::function<std::int64_t()>;
    // Arms the front end's one wake-up `delayMs` from now, in place of the
    // one before; none: no wake-up. The wake-up calls deliverDue().
    using Waker = std::function<void(std::optional<std::int64_t> delayMs)>;
    using Tick = std::function<void(WindowId)>;

    static constexpr std::int64_t catchUpLimitMs = 500;
    static constexpr std::int64_t earlyToleranceMs = 1;

    TickPump(Clock clock, Waker waker, Tick tick);

    // The window's timer at a new interval (counted from now), or stopped
    // (0); the same interval changes nothing.
    void setTimer(WindowId window, int intervalMs);
    // Delivers what the rule says is due now, then arms the next wake-up;
    // the number of ticks delivered. A tick may set timers, open a box or end
    // the program: the schedule is read afresh after each.
    int deliverDue();
    // Holds may nest; the last release drops what fell due while held.
    void hold();
    void release();
    bool held() const { return holds_ > 0; }
    // The program has ended: no tick and no wake-up any more.
    void stop();

    // When the next wake-up is due, by the clock; none while held, stopped
    // or with no timer running. For a front end that waits in a loop of its
    // own rather than arming a timer.
    std::optional<std::int64_t> nextWake() const;
    const TimerSchedule& schedule() const { return schedule_; }

private:
    void arm();

    Clock clock_;
    Waker waker_;
    Tick tick_;
    TimerSchedule schedule_;
    int holds_ = 0;
    bool stopped_ = false;
    bool delivering_ = false;
    // The wake-up the front end has armed, as far as the pump knows; unknown
    // once one may have fired.
    enum class Armed { Unknown, None, At };
    Armed armed_ = Armed::Unknown;
    std::int64_t armedAt_ = 0;
};

}  // namespace yubisaki
