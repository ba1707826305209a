// pon_test.cpp: game 26, the exchange, both pons, the computer's discards and the end test.
#include <gtest/gtest.h>

#include "versus_support.h"

namespace yubisaki::testing {
namespace {

// Starts game 26 with the eight tiles dealt: player's 1 to 3, computer's 4 to 6, on offer, discarded.
void deal(TestProgram& t, const std::vector<int>& tiles) {
    t.startGame(26);
    forceWhole(t, 9, 1, tiles);
    t.runCountdown();
}

std::vector<int> tiles(TestProgram& t) { return listed(t.m.Tiles); }

TEST(Pon, TheDealShowsInTheCaptionAndTheTickOnlyRedrawsIt) {
    TestProgram t;
    deal(t, {3, 3, 7, 1, 4, 8, 5, 2});
    EXPECT_EQ(t.m.TimeLeft, 0);
    EXPECT_EQ(t.m.RandVal, 2);
    const int draws = t.platform.draws;
    t.tick(50);
    EXPECT_EQ(t.caption(win::FVS), "自　[3・3・7]　牌　5　敵[？・？・？]　捨　2");
    EXPECT_EQ(tiles(t), (std::vector<int>{3, 3, 7, 1, 4, 8, 5, 2}));
    EXPECT_EQ(t.platform.draws, draws);
    EXPECT_EQ(t.m.GameState, 2);
}

TEST(Pon, OneMoveIsAFullExchange) {
    TestProgram t;
    deal(t, {3, 3, 7, 1, 4, 8, 5, 2});
    t.tick();
    forceWhole(t, 9, 1, {6, 9});  // the player's new tile on offer, then the computer's
    t.key('C');
    // The player lays the 7 and takes the 5; the computer (no pair, nothing pairs
    // with the 6) lays its first tile and takes the 6.
    EXPECT_EQ(tiles(t), (std::vector<int>{3, 3, 5, 6, 4, 8, 9, 1}));
    EXPECT_EQ(t.caption(win::FVS), "自　[3・3・5]　牌　9　敵[？・？・？]　捨　1");
    EXPECT_EQ(t.m.RandVal, 9);
    EXPECT_EQ(t.boxTexts().size(), 1u);  // only the rules
}

TEST(Pon, TheComputerKeepsAPairThenATileThatPairsWithTheOffer) {
    struct Case {
        std::vector<int> hidden;  // tiles 4 to 6
        int offer;                // the tile the player's move puts on offer
        int discarded;            // the computer's tile that goes: 4, 5 or 6
    };
    const Case cases[] = {
        {{2, 2, 5}, 9, 6}, {{2, 7, 2}, 9, 5}, {{7, 2, 2}, 9, 4}, {{3, 5, 6}, 3, 5},
        {{3, 5, 6}, 5, 6}, {{3, 5, 6}, 6, 4}, {{3, 5, 6}, 9, 4}, {{2, 2, 2}, 9, 6},
    };
    for (const Case& c : cases) {
        TestProgram t;
        // The player lays a 1 that nobody pairs and takes an 8 into a hand without a pair.
        deal(t, {1, 4, 7, c.hidden[0], c.hidden[1], c.hidden[2], 8, 1});
        forceWhole(t, 9, 1, {c.offer, 9});
        t.key('Z');
        std::vector<int> expected = c.hidden;
        const int gone = expected[static_cast<std::size_t>(c.discarded - 4)];
        expected[static_cast<std::size_t>(c.discarded - 4)] = c.offer;
        EXPECT_EQ(std::vector<int>(t.m.Tiles.begin() + 3, t.m.Tiles.begin() + 6), expected) << c.discarded;
        EXPECT_EQ(t.m.Tiles(8), gone) << c.discarded;
        EXPECT_EQ(t.m.Tiles(7), 9) << c.discarded;
    }
}

TEST(Pon, TheComputersPonTakesTheDiscardAndCanWin) {
    TestProgram t;
    deal(t, {4, 1, 2, 4, 4, 6, 9, 3});
    t.tick();
    std::string captionAtBox;
    t.platform.onBox = [&](const Box& box) {
        if (box.text == "相手がポン！！") captionAtBox = t.caption(win::FVS);
    };
    forceWhole(t, 9, 1, {8, 5});
    t.key('Z');  // the 4 goes to the computer's pair; the 8 drawn for the offer is lost
    ASSERT_GE(t.platform.boxes.size(), 2u);
    EXPECT_EQ(t.platform.boxes[1].text, "相手がポン！！");
    EXPECT_EQ(t.platform.boxes[1].title, std::nullopt);
    EXPECT_EQ(captionAtBox, "自　[4・1・2]　牌　9　敵[？・？・？]　捨　3");
    EXPECT_EQ(lastCaption(t), "自　[9・1・2]　牌　5　敵[？・？・？]　捨　6");
    EXPECT_EQ(endBoxes(t), (std::vector<std::string>{"そこまでーーーー！", "結果　4でツモられた・・・。"}));
    EXPECT_EQ(t.m.Records(26), 0);
    expectBackAtTheMenu(t);
}

TEST(Pon, ThePlayersPonPutsTheDiscardOnOfferForTheNextMove) {
    TestProgram t;
    t.m.Records(26) = 9;
    deal(t, {5, 5, 1, 5, 2, 3, 7, 8});
    t.tick();
    forceWhole(t, 9, 1, {9, 6});
    t.key('C');  // the player lays the 1; the computer lays its 5 (first tile, nothing pairs)
    ASSERT_EQ(t.boxTexts().back(), "こっちがポン！！");
    EXPECT_EQ(t.platform.boxes.back().title, std::nullopt);
    EXPECT_EQ(tiles(t), (std::vector<int>{5, 5, 7, 9, 2, 3, 5, 5}));
    EXPECT_EQ(t.caption(win::FVS), "自　[5・5・7]　牌　5　敵[？・？・？]　捨　5");
    EXPECT_EQ(t.m.GameState, 2);
    forceWhole(t, 9, 1, {4, 1});
    t.key('C');  // whichever tile goes, the 5 on offer comes in
    EXPECT_EQ(endBoxes(t),
              (std::vector<std::string>{"そこまでーーーー！", "結果　5でロン！！", "今回の記録をセーブしました。"}));
    EXPECT_EQ(t.m.Records(26), 5);
    expectBackAtTheMenu(t);
}

TEST(Pon, WhenBothCompleteTheComputerWins) {
    TestProgram t;
    deal(t, {5, 5, 7, 3, 3, 6, 5, 1});
    forceWhole(t, 9, 1, {3, 2});
    t.key('C');  // the player takes the 5 to three 5s, the computer the 3 to three 3s
    EXPECT_EQ(endBoxes(t), (std::vector<std::string>{"そこまでーーーー！", "結果　3でツモられた・・・。"}));
    EXPECT_EQ(t.m.Records(26), 0);
}

TEST(Pon, ThreeEqualTilesAtTheDealDoNotEndTheGame) {
    TestProgram t;
    deal(t, {4, 4, 4, 6, 6, 6, 1, 2});
    t.tick(5);
    EXPECT_EQ(t.m.GameState, 2);
    EXPECT_EQ(t.platform.boxes.size(), 1u);
}

}  // namespace
}  // namespace yubisaki::testing
