// quick_draw_test.cpp: games 15 to 17: waiting, the signal, the counter, penalties and the end.
#include <gtest/gtest.h>

#include "support/test_program.h"

namespace yubisaki::testing {
namespace {

constexpr double noSignal = 0.5;  // draws 51 of 1 to 100
const double signalDraw = drawFor(1, 100, 1);

void forceRepeated(TestProgram& t, double value, int count) {
    for (int drawn = 0; drawn < count; ++drawn) t.platform.forceRandom({value});
}

std::string fsecCaption(const TestProgram& t) { return t.caption(win::Fsec); }

const std::vector<std::string> endBoxes(const std::string& result) {
    return {"そこまでーーーー！", result, "新記録樹立！！！"};
}

std::vector<std::string> boxesAfterRules(const TestProgram& t) {
    auto texts = t.boxTexts();
    texts.erase(texts.begin());  // the rules message of the menu
    return texts;
}

TEST(Normalmikiri, FirstStepRunsInTheStartingTickAndWaitsWithFiveDraws) {
    TestProgram t;
    t.startGame(15);
    forceRepeated(t, noSignal, 5);
    t.runCountdown();
    EXPECT_EQ(fsecCaption(t), "   カウンター  0");
    EXPECT_EQ(t.m.TimeLeft, 2);
    EXPECT_EQ(t.platform.forcedRandomLeft(), 0u) << "five draws per waiting tick";
    EXPECT_EQ(t.m.LoopIdx2, 6);
}

TEST(Normalmikiri, SignalFromTheFifthDrawShowsAtOnceAndXAtOnceScoresZero) {
    TestProgram t;
    t.startGame(15);
    forceRepeated(t, noSignal, 4);
    t.platform.forceRandom({signalDraw});
    t.runCountdown();
    EXPECT_EQ(fsecCaption(t), " ！ カウンター  0");
    EXPECT_EQ(t.m.TimeLeft, 1);
    t.key('x');
    EXPECT_EQ(t.m.TimeLeft, 0);
    t.tick();
    EXPECT_EQ(boxesAfterRules(t), endBoxes("結果　0秒殺"));
    EXPECT_EQ(t.m.Records(15), 0);
    EXPECT_EQ(t.m.GameNo, 0);
}

TEST(Normalmikiri, SignalFromAnEarlierDrawHidesBehindTheWaitingCaption) {
    // The signal comes with the second of five draws; the fifth rewrites the caption.
    TestProgram t;
    t.startGame(15);
    t.platform.forceRandom({noSignal, signalDraw, noSignal, noSignal, noSignal});
    t.runCountdown();
    EXPECT_EQ(fsecCaption(t), "   カウンター  0");
    EXPECT_EQ(t.m.TimeLeft, 1);
    t.tick();  // the signal shows with the counter already at 1
    EXPECT_EQ(fsecCaption(t), " ！ カウンター  1");
    t.tick(3);
    EXPECT_EQ(fsecCaption(t), " ！ カウンター  4");
    t.key('X');
    t.key('X');  // after the stop: nothing
    EXPECT_EQ(t.m.Score, 4);
    t.tick();
    EXPECT_EQ(boxesAfterRules(t), endBoxes("結果　4秒殺"));
}

TEST(Normalmikiri, XBeforeAHiddenSignalShowsStillScoresZero) {
    TestProgram t;
    t.startGame(15);
    t.platform.forceRandom({signalDraw, noSignal, noSignal, noSignal, noSignal});
    t.runCountdown();
    ASSERT_EQ(fsecCaption(t), "   カウンター  0");
    t.key('x');
    t.tick();
    EXPECT_EQ(boxesAfterRules(t), endBoxes("結果　0秒殺"));
}

TEST(Normalmikiri, FalseStartsCostThreeEachAndOnlyXCounts) {
    TestProgram t;
    t.startGame(15);
    forceRepeated(t, noSignal, 10);
    t.runCountdown();
    t.hold('X', 3);
    t.key('z');
    t.key('c');
    t.key('a');
    EXPECT_EQ(t.m.Score, 9);
    EXPECT_EQ(fsecCaption(t), "   カウンター  0") << "keys never rewrite the caption";
    EXPECT_EQ(t.m.TimeLeft, 2);
    t.tick();
    EXPECT_EQ(fsecCaption(t), "   カウンター  9");
}

TEST(QuickDraw, KeysDuringTheCountdownAndZOrCInGameFifteenDoNothing) {
    for (int game : {15, 16, 17, 18}) {
        SCOPED_TRACE(game);
        TestProgram t;
        t.startGame(game);
        t.tick(10);
        for (char key : {'z', 'x', 'c'}) t.key(key);
        EXPECT_EQ(t.m.Score, 0);
        EXPECT_EQ(t.m.SubCount, 0);
        EXPECT_EQ(t.m.TimeLeft, Fixed4::tenths(20)) << "the countdown runs on untouched";
        EXPECT_EQ(t.m.GameState, 1);
    }
    TestProgram t;
    t.startGame(15);
    t.platform.forceRandom({noSignal, noSignal, noSignal, noSignal, signalDraw});
    t.runCountdown();
    ASSERT_EQ(t.m.TimeLeft, 1);
    t.key('z');
    t.key('c');
    EXPECT_EQ(t.m.Score, 0) << "game 15 knows X only";
    EXPECT_EQ(t.m.TimeLeft, 1);
}

struct SlotCase {
    int game;
    int slot;
    const char* waiting;
    const char* signal;
};

const SlotCase slotCases[] = {
    {16, 1, "[　・　・　] カウンター  ", "[！・？・？] カウンター  "},
    {16, 2, "[　・　・　] カウンター  ", "[？・！・？] カウンター  "},
    {16, 3, "[　・　・　] カウンター  ", "[？・？・！] カウンター  "},
    {17, 1, "[　・　・　] カウンター  ", "[チ・千・千] カウンター  "},
    {17, 2, "[　・　・　] カウンター  ", "[千・チ・千] カウンター  "},
    {17, 3, "[　・　・　] カウンター  ", "[千・千・チ] カウンター  "},
};

constexpr char slotKeys[] = {'z', 'x', 'c'};

TEST(ChooseSlot, SignalInEachSlotCountsPenalisesAndStopsOnItsKey) {
    for (const SlotCase& c : slotCases) {
        SCOPED_TRACE(::testing::Message() << "game " << c.game << " slot " << c.slot);
        TestProgram t;
        t.startGame(c.game);
        t.platform.forceRandom({noSignal, drawFor(4, 100, 1), drawFor(c.slot, 100, 1)});
        t.runCountdown();
        EXPECT_EQ(fsecCaption(t), std::string(c.waiting) + "0");
        t.key('x');  // false start
        t.tick();
        EXPECT_EQ(fsecCaption(t), std::string(c.waiting) + "3") << "4 is no signal";
        t.tick();  // the signal shows in the tick that sets it
        EXPECT_EQ(fsecCaption(t), std::string(c.signal) + "3");
        EXPECT_EQ(t.m.RandVal, c.slot);
        const char wrong = slotKeys[c.slot % 3];
        t.key(wrong);
        EXPECT_EQ(t.m.TimeLeft, 1) << "a wrong key goes on counting";
        t.tick(2);
        EXPECT_EQ(fsecCaption(t), std::string(c.signal) + "8");
        const std::size_t drawsBefore = t.platform.forcedRandomLeft();
        t.key(slotKeys[c.slot - 1]);
        t.key(wrong);  // after the stop: nothing
        EXPECT_EQ(t.m.TimeLeft, 0);
        EXPECT_EQ(t.m.Score, 8);
        t.tick();
        EXPECT_EQ(t.platform.forcedRandomLeft(), drawsBefore);
        EXPECT_EQ(boxesAfterRules(t), endBoxes("結果　8秒殺"));
    }
}

TEST(ChooseSlot, SignalCanComeInTheStartingTick) {
    TestProgram t;
    t.startGame(16);
    t.platform.forceRandom({drawFor(3, 100, 1)});
    t.runCountdown();
    EXPECT_EQ(fsecCaption(t), "[？・？・！] カウンター  0");
    EXPECT_EQ(t.platform.reseeds, 0);
}

TEST(QuickDraw, ResultIsALowerIsBetterRecord) {
    struct Case {
        const char* storedRecord;
        std::vector<std::string> recordBoxes;
        Fixed4 recordAfter;
    };
    const Case cases[] = {
        {"5", {"現在の最高記録は5です｡"}, 5},  // 5 is not below 5
        {"6", {"新記録樹立！！！"}, 5},
    };
    for (const Case& c : cases) {
        std::string file;
        for (int game = 1; game <= 33; ++game) {
            file += game == 16 ? c.storedRecord : "0";
            file += "\r\n";
        }
        TestProgram t(file);
        t.startGame(16);
        t.platform.forceRandom({drawFor(2, 100, 1)});
        t.runCountdown();
        t.tick(5);
        t.key('x');
        t.tick();
        auto boxes = boxesAfterRules(t);
        ASSERT_EQ(boxes.size(), 3u);
        EXPECT_EQ(boxes[1], "結果　5秒殺");
        EXPECT_EQ(boxes[2], c.recordBoxes[0]);
        EXPECT_EQ(t.m.Records(16), c.recordAfter);
    }
}

}  // namespace
}  // namespace yubisaki::testing
