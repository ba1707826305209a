// timer_schedule.h: the timers of the windows on absolute deadlines.
#pragma once

#include <cstdint>
#include <optional>

#include "core/per_window.h"
#include "core/platform.h"

namespace yubisaki {

// Times are milliseconds of a monotonic clock (or of a virtual one). A timer
// set at t with interval I falls due at t+I, t+2I, ...: deadlines never drift
// by the time the work of a tick takes.
class TimerSchedule {
public:
    struct Due {
        WindowId window;
        std::int64_t time;
    };

    // A new interval restarts the count from `now`; the same interval changes
    // nothing; 0 stops the timer. Which timers run at what interval is the
    // Program's to tell (Program::timerInterval); the schedule keeps only
    // the deadlines that follow from it.
    void set(WindowId window, int intervalMs, std::int64_t now);

    // The earliest due tick; on equal times the timer started first.
    std::optional<Due> next() const;
    // Moves the timer of `window` on to its following deadline.
    void advance(WindowId window);
    // Delivers, in deadline order, every tick due at or before `until` to
    // `tick(due)`, each after its timer has moved on to its next deadline (so
    // that a handler may set it anew), until `stopped()` holds. The next due
    // tick is read afresh each time: a handler may change the schedule.
    template <typename Tick, typename Stopped>
    int deliverDue(std::int64_t until, Tick&& tick, Stopped&& stopped) {
        int delivered = 0;
        while (!stopped()) {
            const auto due = next();
            if (!due || due->time > until) break;
            advance(due->window);
            tick(*due);
            ++delivered;
        }
        return delivered;
    }
    // Drops every deadline at or before `now` (ticks that fell due while a
    // message box was open): the grid of deadlines is kept.
    void dropDueBy(std::int64_t now);

private:
    struct Timer {
        int interval = 0;
        std::int64_t due = 0;
        std::uint64_t startOrder = 0;
    };
    PerWindow<Timer> timers_;
    std::uint64_t starts_ = 0;
};

}  // namespace yubisaki
