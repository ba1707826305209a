// timer_schedule_test.cpp: absolute deadlines, restarts, order of equal deadlines, dropped ticks.
#include <gtest/gtest.h>

#include "core/timer_schedule.h"
#include "support/window_names.h"

namespace yubisaki {
namespace {

namespace win = yubisaki::testing::win;

TEST(TimerSchedule, DeadlinesStayOnTheirGrid) {
    TimerSchedule timers;
    timers.set(win::Fhae, 100, 0);
    for (int tick = 1; tick <= 600; ++tick) {
        const auto due = timers.next();
        ASSERT_TRUE(due.has_value());
        EXPECT_EQ(due->time, tick * 100);
        timers.advance(due->window);
    }
}

TEST(TimerSchedule, SameIntervalChangesNothingNewOneRestarts) {
    TimerSchedule timers;
    timers.set(win::Fneo, 100, 0);
    timers.set(win::Fneo, 100, 50);
    EXPECT_EQ(timers.next()->time, 100);
    timers.set(win::Fneo, 70, 50);
    EXPECT_EQ(timers.next()->time, 120);
    timers.set(win::Fneo, 0, 60);
    EXPECT_FALSE(timers.next().has_value());
}

TEST(TimerSchedule, EqualDeadlinesFireInTheOrderTheTimersStarted) {
    TimerSchedule timers;
    timers.set(win::FVS, 100, 0);
    timers.set(win::Fmain, 100, 0);
    EXPECT_EQ(timers.next()->window, win::FVS);
}

TEST(TimerSchedule, DeadlinesMissedDuringABoxAreDropped) {
    TimerSchedule timers;
    timers.set(win::Fhae, 100, 0);
    timers.dropDueBy(1250);
    EXPECT_EQ(timers.next()->time, 1300);
    timers.dropDueBy(1300);
    EXPECT_EQ(timers.next()->time, 1400);
}

}  // namespace
}  // namespace yubisaki
