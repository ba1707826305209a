// fhae_test.cpp: the fly and mark games 1 to 7: draws, captions, scoring, held keys and the end.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "games/fly/fhae.h"
#include "support/test_program.h"

namespace yubisaki::testing {
namespace {

constexpr const char* countdownEnd = "Ready?　0.0";

// The forced draw that shows pattern `number` in game `game`.
double patternDraw(int game, int number) { return drawFor(number, game <= 4 ? 8 : 6, 1); }

int period(int game) {
    constexpr std::array<int, 7> periods{5, 4, 3, 1, 5, 4, 3};
    return periods[static_cast<std::size_t>(game - 1)];
}

// Plays `game` up to its first draw, which shows pattern `number`.
void playToFirstPattern(TestProgram& t, int game, int number) {
    t.platform.forceRandom({patternDraw(game, number)});
    t.startPlaying(game);
    t.tick(period(game) - 1);
}

std::string playCaption(const std::string& pattern, const std::string& points, const std::string& clock) {
    return pattern + "　ポイント " + points + "　残り時間 " + clock;
}

TEST(FlyAndMark, FirstPatternAppearsInThePeriodthTickOfPlay) {
    struct Case {
        int game;
        int pattern;
        std::string caption;
    };
    const std::vector<Case> cases{
        {1, 7, playCaption("[ハエ・　　・ハエ]", "0", "59.5")}, {2, 1, playCaption("[　　・　　・　　]", "0", "59.6")},
        {3, 8, playCaption("[ハエ・ハエ・ハエ]", "0", "59.7")}, {4, 2, playCaption("[ハエ・　　・　　]", "0", "59.9")},
        {5, 1, playCaption("[〇・×・　]", "0", "59.5")},        {6, 4, playCaption("[　・×・〇]", "0", "59.6")},
        {7, 6, playCaption("[×・　・〇]", "0", "59.7")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        TestProgram t;
        t.platform.forceRandom({patternDraw(c.game, c.pattern)});
        t.startPlaying(c.game);
        // The starting tick is the first tick of play; until the draw the
        // countdown's last caption stays.
        for (int played = 1; played < period(c.game); ++played) {
            EXPECT_EQ(t.caption(win::Fhae), countdownEnd);
            t.tick();
        }
        EXPECT_EQ(t.caption(win::Fhae), c.caption);
        EXPECT_EQ(t.platform.reseeds, 1) << "reseeded before the draw";
        EXPECT_EQ(t.m.RandVal, c.pattern);
        EXPECT_EQ(t.m.SubCount, c.pattern);
        EXPECT_EQ(t.m.TickCount, 0);
    }
}

TEST(FlyAndMark, DrawsEveryPeriodAndEndsInThe600thTickOfPlay) {
    struct Case {
        int game;
        int draws;
        std::string result;
    };
    const std::vector<Case> cases{
        {1, 120, "結果　0匹殺"},   {2, 150, "結果　0匹殺"},   {3, 200, "結果　0匹殺"},   {4, 600, "結果　0匹殺"},
        {5, 120, "結果　0花マル"}, {6, 150, "結果　0花マル"}, {7, 200, "結果　0花マル"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        TestProgram t;
        t.startPlaying(c.game);
        t.tick(598);
        ASSERT_EQ(t.m.GameState, 2);
        EXPECT_EQ(t.m.TimeLeft, Fixed4::tenths(1));
        ASSERT_EQ(t.platform.boxes.size(), 1u) << "only the rules so far";
        t.tick();
        EXPECT_EQ(t.platform.reseeds, c.draws);
        // The last pattern, with the clock at 0.0, is shown just before the end.
        const std::string& last = t.platform.captionHistory.back().text;
        EXPECT_TRUE(last.ends_with("　残り時間 0.0")) << last;
        const std::vector<std::string> expected{t.boxTexts()[0], "そこまでーーーー！", c.result,
                                                "現在の最高記録は0です｡"};
        EXPECT_EQ(t.boxTexts(), expected);
        EXPECT_EQ(t.m.GameState, 0);
        EXPECT_EQ(t.m.GameNo, 0);
        EXPECT_TRUE(t.platform.isShown(win::Fmain));
        EXPECT_EQ(t.platform.timer(win::Fhae), 0);
    }
}

// The points of Z, X and C on each pattern, as the rules give them.
struct ScoringRow {
    int pattern;
    std::array<int, 3> points;
};

void checkScoringTable(int game, const std::vector<ScoringRow>& rows, const std::vector<std::string>& texts) {
    const std::array<char, 3> keys{'Z', 'x', 'C'};  // lower case acts like the capital
    for (const ScoringRow& row : rows) {
        for (std::size_t slot = 0; slot < keys.size(); ++slot) {
            SCOPED_TRACE(::testing::Message() << "pattern " << row.pattern << " key " << keys[slot]);
            TestProgram t;
            playToFirstPattern(t, game, row.pattern);
            t.key(keys[slot]);
            EXPECT_EQ(t.m.Score, row.points[slot]);
            EXPECT_EQ(t.caption(win::Fhae), playCaption(texts[static_cast<std::size_t>(row.pattern - 1)],
                                                        std::to_string(row.points[slot]), "59.5"));
        }
    }
}

TEST(FlyAndMark, FlyScoring) {
    checkScoringTable(1,
                      {{1, {-1, -1, -1}},
                       {2, {1, -1, -1}},
                       {3, {-1, 1, -1}},
                       {4, {-1, -1, 1}},
                       {5, {1, 1, -1}},
                       {6, {-1, 1, 1}},
                       {7, {1, -1, 1}},
                       {8, {1, 1, 1}}},
                      {"[　　・　　・　　]", "[ハエ・　　・　　]", "[　　・ハエ・　　]", "[　　・　　・ハエ]",
                       "[ハエ・ハエ・　　]", "[　　・ハエ・ハエ]", "[ハエ・　　・ハエ]", "[ハエ・ハエ・ハエ]"});
}

TEST(FlyAndMark, CircleAndCrossScoring) {
    checkScoringTable(5,
                      {{1, {5, -10, -1}},
                       {2, {5, -1, -10}},
                       {3, {-1, 5, -10}},
                       {4, {-1, -10, 5}},
                       {5, {-10, 5, -1}},
                       {6, {-10, -1, 5}}},
                      {"[〇・×・　]", "[〇・　・×]", "[　・〇・×]", "[　・×・〇]", "[×・〇・　]", "[×・　・〇]"});
}

TEST(FlyAndMark, KeyBeforeTheFirstPatternScoresNothingButRebuildsTheCaption) {
    struct Case {
        int game;
        int playTicks;  // ticks of play before the key, all before the first draw
        std::string caption;
    };
    const std::vector<Case> cases{
        {1, 4, playCaption("HAEタタキ", "0", "59.6")},
        {5, 1, playCaption("丸とBATU", "0", "59.9")},
        {7, 2, playCaption("丸とBATUMAX", "0", "59.8")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        TestProgram t;
        t.m.MenuIndex = static_cast<Int16>(c.game);
        t.tick();  // the menu shows the game's title
        t.startPlaying(c.game);
        t.tick(c.playTicks - 1);
        t.key('Z');
        EXPECT_EQ(t.m.Score, 0);
        EXPECT_EQ(t.caption(win::Fhae), c.caption);
        EXPECT_EQ(t.platform.reseeds, 0);
    }
}

TEST(FlyAndMark, HeldKeyScoresEveryRepeatUntilThePatternChanges) {
    struct Case {
        int game;
        int pattern;
        char key;
        int repeats;
        int score;
    };
    for (const Case& c :
         {Case{1, 2, 'Z', 6, 6}, Case{4, 1, 'X', 3, -3}, Case{5, 1, 'Z', 4, 20}, Case{5, 1, 'X', 3, -30}}) {
        SCOPED_TRACE(::testing::Message() << "game " << c.game << " key " << c.key);
        TestProgram t;
        playToFirstPattern(t, c.game, c.pattern);
        t.hold(c.key, c.repeats);
        EXPECT_EQ(t.m.Score, c.score);
        EXPECT_EQ(t.m.SubCount, c.pattern) << "a strike leaves the pattern";
    }
    // After the next draw the same key is scored against the new pattern.
    TestProgram t;
    t.platform.forceRandom({patternDraw(1, 2), patternDraw(1, 1)});
    t.startPlaying(1);
    t.tick(4);
    t.hold('Z', 2);
    t.tick(5);
    t.hold('Z', 3);
    EXPECT_EQ(t.m.Score, 2 - 3);
}

TEST(FlyAndMark, CaptionClockMovesOnlyWhenTheCaptionIsRebuilt) {
    TestProgram t;
    playToFirstPattern(t, 1, 8);
    t.tick(2);
    EXPECT_EQ(t.caption(win::Fhae), playCaption("[ハエ・ハエ・ハエ]", "0", "59.5"));
    t.key('C');
    EXPECT_EQ(t.caption(win::Fhae), playCaption("[ハエ・ハエ・ハエ]", "1", "59.3"));
}

TEST(FlyAndMark, OnlyZXCDuringPlayAct) {
    TestProgram t;
    t.platform.forceRandom({patternDraw(1, 8)});
    t.startGame(1);
    t.tick(5);
    t.key('Z');  // during the countdown
    EXPECT_EQ(t.caption(win::Fhae), "Ready?　2.6");
    t.runCountdown();
    t.tick(4);
    const std::size_t captions = t.platform.captionHistory.size();
    for (char other : {'A', 'b', '1', 'V'}) t.key(other);
    for (int character : {32, 13, 0x3000, -1, 0x110000}) t.keyPress(character);
    EXPECT_EQ(t.m.Score, 0);
    EXPECT_EQ(t.platform.captionHistory.size(), captions) << "no caption rebuilt";
}

TEST(FlyAndMark, ResultAndRecordAtTheEnd) {
    struct Case {
        int game;
        int pattern;
        char key;
        int presses;
        std::string result;
        std::string record;
        int recordAfter;
    };
    const std::vector<Case> cases{
        {1, 1, 'Z', 3, "結果　-3匹殺", "現在の最高記録は0です｡", 0},
        {3, 8, 'X', 4, "結果　4匹殺", "新記録樹立！！！", 4},
        {6, 2, 'C', 2, "結果　-20花マル", "現在の最高記録は0です｡", 0},
        {7, 3, 'X', 2, "結果　10花マル", "新記録樹立！！！", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        TestProgram t;
        playToFirstPattern(t, c.game, c.pattern);
        for (int press = 0; press < c.presses; ++press) t.key(c.key);
        t.tick(600 - period(c.game));
        ASSERT_EQ(t.platform.boxes.size(), 4u);
        EXPECT_EQ(t.platform.boxes[2].text, c.result);
        EXPECT_EQ(t.platform.boxes[2].title, "成績");
        EXPECT_EQ(t.platform.boxes[3].text, c.record);
        EXPECT_EQ(t.m.Records(c.game), c.recordAfter);
        EXPECT_EQ(t.m.Score, 0) << "reset by the end";
    }
}

}  // namespace
}  // namespace yubisaki::testing
