// result_show_test.cpp: the end of a game: messages, record rules, reset and the way back to the menu.
#include <gtest/gtest.h>

#include "support/test_program.h"

namespace yubisaki::testing {
namespace {

struct Ending {
    int game;
    Fixed4 score;
    Fixed4 timeLeft;
};

// Plays nothing: opens the game's window, puts the game in play with the
// given values, and ends it.
void endGame(TestProgram& t, const Ending& ending, Fixed4 record) {
    t.startGame(ending.game);
    t.platform.boxes.clear();
    t.m.GameState = 2;
    t.m.Score = ending.score;
    t.m.TimeLeft = ending.timeLeft;
    t.m.Records(ending.game) = record;
    t.m.ResultShow();
}

TEST(ResultShow, ResultMessageOfEveryGame) {
    struct Case {
        Ending ending;
        const char* message;
    };
    const Case cases[] = {
        {{1, 15, 0}, "結果　15匹殺"},
        {{4, -3, 0}, "結果　-3匹殺"},
        {{5, 40, 0}, "結果　40花マル"},
        {{7, 0, 0}, "結果　0花マル"},
        {{8, 63, 0}, "結果　63回"},
        {{13, 300, 0}, "結果　300回"},
        {{14, 28, 0}, "結果　利益28万円"},
        {{15, Fixed4::tenths(3), 0}, "結果　0.3秒殺"},
        {{17, 3, 0}, "結果　3秒殺"},
        {{18, Fixed4::tenths(15), 0}, "結果　誤差1.5秒"},
        {{19, 12, 0}, "結果　12bit"},
        {{20, -2, 0}, "結果　-2bit"},
        {{21, Fixed4::tenths(123), 0}, "結果　12.3年代物"},
        {{22, 9, 0}, "結果　9年代物"},
        {{23, 25, 0}, "結果　25ｍで一生を得た！"},
        {{23, 0, 0}, "結果　おらは死んじまっただー"},
        {{24, 7, 0}, "結果　7でフィーバー！！"},
        {{24, 0, 0}, "結果　一文無し・・・。"},
        {{25, 4, 0}, "結果　4枚差で勝利！！"},
        {{25, 0, 6}, "結果　6枚差で敗北・・・。"},
        {{26, 3, 0}, "結果　3でロン！！"},
        {{26, 0, 8}, "結果　8でツモられた・・・。"},
        {{27, 40, 0}, "結果　40差でYouWin！！"},
        {{27, -5, 30}, "結果　30差でYouLose・・・。"},
        {{30, 10, 0}, "結果　10差でYouWin！！"},
        {{31, 0, 2}, "結果　2差でYouLose・・・。"},
        {{32, 1, 0}, "結果　大勝利！！"},
        {{32, -1, 0}, "結果　完敗・・・。"},
        {{33, 5, 3}, "結果　YouWin！！"},
        {{33, 2, 2}, "結果　Draw！"},
        {{33, 1, 4}, "結果　YouLose・・・。"},
    };
    for (const Case& c : cases) {
        TestProgram t;
        endGame(t, c.ending, 0);
        SCOPED_TRACE(c.message);
        ASSERT_GE(t.platform.boxes.size(), 2u);
        EXPECT_EQ(t.platform.boxes[0].text, "そこまでーーーー！");
        EXPECT_EQ(t.platform.boxes[0].title, "終了");
        EXPECT_EQ(t.platform.boxes[1].text, c.message);
        EXPECT_EQ(t.platform.boxes[1].title, "成績");
    }
}

TEST(ResultShow, RecordRules) {
    constexpr const char* newRecord = "新記録樹立！！！";
    constexpr const char* saved = "今回の記録をセーブしました。";
    struct Case {
        Ending ending;
        Fixed4 oldRecord;
        std::optional<std::string> message;  // none: no record message
        Fixed4 recordAfter;
    };
    const Case cases[] = {
        // higher
        {{1, 15, 0}, 10, newRecord, 15},
        {{1, 10, 0}, 10, "現在の最高記録は10です｡", 10},
        {{27, 3, 0}, 40, "現在の最高記録は40です｡", 40},
        // lower: anything below the record wins, 0 included
        {{15, 0, 0}, 999, newRecord, 0},
        {{18, Fixed4::tenths(15), 0}, Fixed4::tenths(15), "現在の最高記録は1.5です｡", Fixed4::tenths(15)},
        {{16, 5, 0}, 3, "現在の最高記録は3です｡", 3},
        // lower, above zero
        {{21, 12, 0}, 999, newRecord, 12},
        {{23, 0, 0}, 999, "現在の最高記録は999です｡", 999},
        {{22, -3, 0}, 999, "現在の最高記録は999です｡", 999},
        // saved when positive: also a smaller one
        {{24, 2, 0}, 9, saved, 2},
        {{26, 0, 5}, 9, std::nullopt, 9},
        {{32, 1, 0}, 0, saved, 1},
        {{32, -1, 0}, 1, std::nullopt, 1},
        // saved when won
        {{33, 3, 2}, 10, saved, 3},
        {{33, 2, 2}, 10, std::nullopt, 10},
        {{33, 0, 4}, 10, std::nullopt, 10},
    };
    for (const Case& c : cases) {
        TestProgram t;
        endGame(t, c.ending, c.oldRecord);
        SCOPED_TRACE(c.ending.game);
        ASSERT_EQ(t.platform.boxes.size(), c.message ? 3u : 2u);
        if (c.message) {
            EXPECT_EQ(t.platform.boxes[2].text, *c.message);
            const bool titled = *c.message == newRecord || *c.message == saved;
            EXPECT_EQ(t.platform.boxes[2].title, titled ? std::optional<std::string>("記録更新") : std::nullopt);
        }
        EXPECT_EQ(t.m.Records(c.ending.game), c.recordAfter);
    }
}

TEST(ResultShow, ResetsTheSharedStateAndBringsTheMenuBack) {
    TestProgram t;
    t.startGame(25);
    t.m.GameState = 2;
    t.m.Score = 3;
    t.m.SubCount = 4;
    t.m.RandVal = 7;
    t.m.NumLeft = 1;
    t.m.NumRight = 2;
    t.m.Cards(3) = 5;
    t.m.Tiles(8) = 9;
    t.m.TickCount = 12;
    t.m.LoopIdx2 = 6;
    t.m.DispText = "kept";
    t.m.ResultShow();
    EXPECT_EQ(t.m.GameState, 0);
    EXPECT_EQ(t.m.Score, 0);
    EXPECT_EQ(t.m.TimeLeft, 0);
    EXPECT_EQ(t.m.SubCount, 0);
    EXPECT_EQ(t.m.RandVal, 0);
    EXPECT_EQ(t.m.NumLeft, 0);
    EXPECT_EQ(t.m.NumRight, 0);
    EXPECT_EQ(t.m.Cards, (OneBased<Int16, 7>{}));
    EXPECT_EQ(t.m.Tiles, (OneBased<Int16, 8>{}));
    EXPECT_EQ(t.m.LoopIdx, 9);  // both clearing loops run on LoopIdx
    EXPECT_EQ(t.m.TickCount, 12);
    EXPECT_EQ(t.m.LoopIdx2, 6);
    EXPECT_EQ(t.m.DispText, "kept");
    EXPECT_EQ(t.m.MenuIndex, 25);
    EXPECT_EQ(t.m.GameNo, 0);
    EXPECT_EQ(t.platform.closed, std::vector<WindowId>{win::FVS});
    EXPECT_FALSE(t.program.isOpen(win::FVS));
    EXPECT_EQ(t.activeWindow(), win::Fmain);
    EXPECT_EQ(t.platform.timer(win::Fmain), 100);
    EXPECT_FALSE(t.program.ended());
}

TEST(ResultShow, RecordIsCheckedBeforeTheReset) {
    TestProgram t;
    t.startGame(33);
    t.m.GameState = 2;
    t.m.Score = 4;
    t.m.TimeLeft = 2;
    std::vector<Fixed4> timeLeftAtEachBox;
    t.platform.onBox = [&](const Box&) { timeLeftAtEachBox.push_back(t.m.TimeLeft); };
    t.m.ResultShow();
    EXPECT_EQ(timeLeftAtEachBox, (std::vector<Fixed4>{2, 2, 2}));
}

TEST(ResultShow, WithNoGameOnlyTheEndMessageShows) {
    TestProgram t;
    t.m.GameNo = 0;
    t.m.ResultShow();
    ASSERT_EQ(t.platform.boxes.size(), 1u);
    EXPECT_EQ(t.platform.boxes[0].text, "そこまでーーーー！");
}

TEST(ResultShow, NextGameFindsTheMenuReady) {
    TestProgram t;
    endGame(t, {8, 63, 0}, 0);
    t.tick();
    EXPECT_EQ(t.caption(win::Fmain), "右[Z]  連DADADA(中央連打）  左[C]　　決定[X]");
    t.startGame(8);
    EXPECT_EQ(t.activeWindow(), win::Fren);
    EXPECT_EQ(t.m.GameState, 1);
    EXPECT_EQ(t.m.Records(8), 63);
}

}  // namespace
}  // namespace yubisaki::testing
