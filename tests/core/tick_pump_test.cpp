// tick_pump_test.cpp: the catch-up rule for every stall, holds, stops, and what a tick may do to the schedule.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/tick_pump.h"
#include "support/window_names.h"

namespace yubisaki {
namespace {

namespace win = yubisaki::testing::win;

// A pump on a clock the test moves, with the wake-ups it asks for and the
// ticks it delivers.
struct PumpRig {
    std::int64_t now = 0;
    std::vector<std::optional<std::int64_t>> wakes;  // each delay asked for, in order
    std::vector<std::string> ticks;                  // window names
    std::function<void(WindowId)> onTick = [](WindowId) {};
    TickPump pump{[this] { return now; }, [this](std::optional<std::int64_t> delay) { wakes.push_back(delay); },
                  [this](WindowId window) {
                      ticks.emplace_back(testing::standardName(window));
                      onTick(window);
                  }};

    // Moves the clock to `at` and wakes the pump; the ticks delivered.
    int wakeAt(std::int64_t at) {
        now = at;
        return pump.deliverDue();
    }
    std::optional<std::int64_t> lastWake() const { return wakes.empty() ? std::nullopt : wakes.back(); }
};

// The catch-up rule: a wake-up that comes `late` ms after a tick fell due
// (at 1000, the timer running at 100 ms on time until then). Up to the limit
// everything due is delivered; beyond it nothing is, and the timer goes on
// from its next deadline as if the stall had not been.
TEST(TickPump, OneRuleForEveryStall) {
    struct Stall {
        std::int64_t late;
        int delivered;
        std::int64_t nextDeadline;
    };
    const std::vector<Stall> stalls{
        {-2, 0, 1000},                                                   // early: waits for the deadline
        {-1, 1, 1100},                                                   // a millisecond early counts as due
        {0, 1, 1100},                                                    // on time
        {40, 1, 1100},  {99, 2, 1200},                                   // the next one is a millisecond away: due too
        {100, 2, 1200},                                                  // a tick missed is made up at once
        {250, 3, 1300}, {450, 5, 1500},      {500, 6, 1600},             // the limit: still caught up, tick by tick
        {501, 0, 1600},                                                  // beyond it the game stands still
        {900, 0, 2000}, {60'000, 0, 61'100}, {3'600'000, 0, 3'601'100},  // a machine that slept for an hour
    };
    for (const Stall& stall : stalls) {
        PumpRig rig;
        rig.pump.setTimer(win::Fren, 100);
        for (std::int64_t at = 100; at < 1000; at += 100) ASSERT_EQ(rig.wakeAt(at), 1);
        EXPECT_EQ(rig.wakeAt(1000 + stall.late), stall.delivered) << "late by " << stall.late;
        EXPECT_EQ(rig.pump.nextWake(), stall.nextDeadline) << "late by " << stall.late;
        EXPECT_EQ(rig.lastWake(), stall.nextDeadline - rig.now) << "late by " << stall.late;
        // After the stall the timer keeps to its grid: one tick per deadline.
        EXPECT_EQ(rig.wakeAt(stall.nextDeadline), 1) << "late by " << stall.late;
    }
}

// The same stall at the pitch intervals of baseball, where a tick is shorter.
TEST(TickPump, TheLimitIsInTimeNotInTicks) {
    struct Case {
        int interval;
        std::int64_t late;
        int delivered;
    };
    for (const Case& c : std::vector<Case>{{50, 500, 11}, {50, 501, 0}, {70, 490, 8}, {60, 900, 0}}) {
        PumpRig rig;
        rig.pump.setTimer(win::Fneo, c.interval);
        EXPECT_EQ(rig.wakeAt(c.interval + c.late), c.delivered) << c.interval << " ms late by " << c.late;
    }
}

TEST(TickPump, DeliversInDeadlineOrderAndArmsTheNextDeadline) {
    PumpRig rig;
    rig.pump.setTimer(win::Fmain, 100);
    EXPECT_EQ(rig.lastWake(), 100);
    rig.now = 20;
    rig.pump.setTimer(win::Fneo, 70);
    EXPECT_EQ(rig.lastWake(), 70) << "the earlier deadline, 90, from now";
    EXPECT_EQ(rig.wakeAt(240), 5);
    EXPECT_EQ(rig.ticks, (std::vector<std::string>{"Fneo", "Fmain", "Fneo", "Fmain", "Fneo"}));
    EXPECT_EQ(rig.lastWake(), 60) << "both deadlines at 300";
}

TEST(TickPump, AsksForNoWakeUpItHasAlreadyArmed) {
    PumpRig rig;
    rig.pump.setTimer(win::Fhae, 100);
    rig.now = 40;
    rig.pump.setTimer(win::Fhae, 100);  // the same interval: nothing changes
    rig.pump.hold();
    rig.pump.hold();
    rig.pump.release();
    EXPECT_EQ(rig.wakes, (std::vector<std::optional<std::int64_t>>{100, std::nullopt}));
    // A wake-up that finds nothing due yet has been used up: it is armed again.
    rig.pump.release();
    rig.wakes.clear();
    rig.wakeAt(60);
    EXPECT_EQ(rig.wakes, (std::vector<std::optional<std::int64_t>>{40}));
}

TEST(TickPump, NothingIsDeliveredWhileHeldAndWhatFellDueIsDropped) {
    PumpRig rig;
    rig.pump.setTimer(win::Fhae, 100);
    rig.pump.hold();
    rig.pump.hold();  // a box opened from a box
    EXPECT_EQ(rig.lastWake(), std::nullopt);
    EXPECT_EQ(rig.wakeAt(350), 0);
    rig.pump.release();
    EXPECT_EQ(rig.wakeAt(380), 0) << "still held by the first box";
    EXPECT_FALSE(rig.pump.nextWake());
    rig.pump.release();
    EXPECT_EQ(rig.pump.nextWake(), 400) << "300 and the ones before dropped, the grid kept";
    EXPECT_EQ(rig.lastWake(), 20);
    rig.pump.release();  // one release too many changes nothing
    EXPECT_EQ(rig.wakeAt(400), 1);
}

TEST(TickPump, AStoppedPumpDeliversNothingMore) {
    PumpRig rig;
    rig.pump.setTimer(win::Fmain, 100);
    rig.onTick = [&](WindowId) { rig.pump.stop(); };  // the program ends in its first tick
    EXPECT_EQ(rig.wakeAt(500), 1);
    EXPECT_EQ(rig.lastWake(), std::nullopt);
    EXPECT_EQ(rig.wakeAt(600), 0);
    rig.pump.setTimer(win::Fmain, 50);
    EXPECT_FALSE(rig.pump.nextWake());
}

TEST(TickPump, ATickMayChangeTheScheduleItIsDeliveredFrom) {
    struct Case {
        std::string name;
        std::function<void(PumpRig&, WindowId)> tick;
        int delivered;
        std::optional<std::int64_t> nextWake;
    };
    const std::vector<Case> cases{
        // A pitch speeds the timer up, counted from the moment it is set.
        {"a faster interval",
         [](PumpRig& r, WindowId w) {
             if (r.ticks.size() == 1) r.pump.setTimer(w, 50);
         },
         1, 350},
        {"a stopped timer", [](PumpRig& r, WindowId w) { r.pump.setTimer(w, 0); }, 1, std::nullopt},
        // A box read for 150 ms: what fell due while it was open is dropped.
        {"a box",
         [](PumpRig& r, WindowId) {
             r.pump.hold();
             r.now += 150;
             r.pump.release();
         },
         1, 500},
        // A modal loop that runs the pump's timer while a tick is delivered.
        {"a wake-up inside a tick", [](PumpRig& r, WindowId) { EXPECT_EQ(r.pump.deliverDue(), 0); }, 3, 400},
        {"another window's timer started",
         [](PumpRig& r, WindowId w) {
             if (w == win::Fneo) r.pump.setTimer(win::Fmain, 100);
         },
         3, 400},
    };
    for (const Case& c : cases) {
        PumpRig rig;
        rig.pump.setTimer(win::Fneo, 100);
        rig.onTick = [&](WindowId window) { c.tick(rig, window); };
        EXPECT_EQ(rig.wakeAt(300), c.delivered) << c.name;
        EXPECT_EQ(rig.pump.nextWake(), c.nextWake) << c.name;
        // However the schedule changed, the front end is asked for the wake-up that follows from it.
        const std::optional<std::int64_t> asked = c.nextWake ? std::optional(*c.nextWake - rig.now) : std::nullopt;
        EXPECT_EQ(rig.lastWake(), asked) << c.name;
    }
}

TEST(TickPump, KeepsUpWithTheClockWhenTicksTakeLongerThanTheirInterval) {
    PumpRig rig;
    rig.pump.setTimer(win::Fsec, 100);
    rig.onTick = [&](WindowId) { rig.now += 150; };
    EXPECT_EQ(rig.wakeAt(100), 1);
    EXPECT_EQ(rig.lastWake(), 0) << "200 is due already";
    // Each wake-up finds a longer backlog; once it passes the limit it is
    // dropped, and the program is back in step with the clock instead of
    // falling ever further behind.
    int wakes = 0;
    while (rig.pump.nextWake() <= rig.now && wakes < 50) {
        rig.pump.deliverDue();
        ++wakes;
    }
    EXPECT_GT(*rig.pump.nextWake(), rig.now) << "after " << wakes << " wake-ups";
}

}  // namespace
}  // namespace yubisaki
