// replay_test.cpp: a kept game played back by the desktop front end on its own clock.

#include <QEvent>

#include "desktop_fixture.h"
#include "games/game_windows.h"
#include "shell/history.h"

namespace yubisaki::desktop::testing {
namespace {

// The titles the game windows are given, in order (the menu's left out: a
// replay starts from the menu the game was chosen on).
class GameCaptions : public QObject {
public:
    explicit GameCaptions(DesktopPlatform& platform) {
        for (WindowId id : platform.program().gameWindows()) platform.window(id).installEventFilter(this);
    }
    std::vector<std::string> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowTitleChange) seen.push_back(shownTitle(*static_cast<QWidget*>(watched)));
        return false;
    }
};

class DesktopReplayTest : public DesktopTest {
protected:
    // Game 24 (a slot): its rules, three stops, its result.
    void playASlot() {
        begin();
        startGame(24);
        for (int step = 0; step < 300 && platform->program().activeWindow() != win::Fmain; ++step) {
            if (const auto active = platform->program().activeWindow()) key(*active, Qt::Key_X, "x");
            advance(300);
        }
        ASSERT_EQ(platform->program().activeWindow(), win::Fmain) << "the game did not end";
    }
    // A program that plays the kept game `which` back.
    void beginReplay(const std::string& which) {
        const FoundReplay found = findReplay(recordsPath, which);
        ASSERT_TRUE(found.replay) << found.problem;
        FrontEndOptions options{{recordsPath, gameFamilies()}, 1};
        options.program.replayRecords = replayRecords(found.replay->game, found.replay->recordBefore);
        platform.reset();
        platform = std::make_unique<DesktopPlatform>(options, [this] { return now; });
        platform->setReplayBoxPause(5);
        captions = std::make_unique<GameCaptions>(*platform);
        platform->startReplay(found.replay->script);
    }
    // Moves the clock as the replay timer would see it.
    void playOut() {
        for (int step = 0; step < 200000 && !platform->replayFinished(); ++step) {
            now += 5;
            platform->deliverDueReplaySteps();
        }
    }
    std::unique_ptr<GameCaptions> captions;
};

TEST_F(DesktopReplayTest, AKeptGameShowsItsCaptionsAndBoxesAgainAndChangesNothing) {
    playASlot();
    GameCaptions live(*platform);  // made after the game: only to read what it sees from now on
    const std::vector<SeenBox> liveBoxes = boxes.seen;
    ASSERT_GE(liveBoxes.size(), 2u) << "rules and result";
    const std::string records = fileText(recordsPath), history = fileText(historyPathFor(recordsPath));

    // Played again, watched from the start.
    const std::int64_t started = now;
    beginReplay("1");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(platform->program().replaying());
    boxes.seen.clear();
    playOut();
    EXPECT_TRUE(platform->replayFinished());
    std::vector<std::string> texts, liveTexts;
    for (const SeenBox& box : boxes.seen) texts.push_back(box.text);
    for (const SeenBox& box : liveBoxes) liveTexts.push_back(box.text);
    EXPECT_EQ(texts, liveTexts);
    EXPECT_GT(now - started, 900) << "three stops 300 ms apart take their time";
    EXPECT_EQ(fileText(recordsPath), records);
    EXPECT_EQ(fileText(historyPathFor(recordsPath)), history);
}

TEST_F(DesktopReplayTest, CaptionsOfTheReplayAreThoseOfTheGame) {
    begin();
    GameCaptions live(*platform);
    startGame(24);
    for (int step = 0; step < 300 && platform->program().activeWindow() != win::Fmain; ++step) {
        if (const auto active = platform->program().activeWindow()) key(*active, Qt::Key_X, "x");
        advance(300);
    }
    ASSERT_EQ(platform->program().activeWindow(), win::Fmain);
    const std::vector<std::string> played = live.seen;
    ASSERT_FALSE(played.empty());
    beginReplay("1");
    ASSERT_FALSE(HasFatalFailure());
    playOut();
    EXPECT_EQ(captions->seen, played);
}

TEST_F(DesktopReplayTest, PlayersKeysDoNothingAndEscEndsTheReplay) {
    playASlot();
    beginReplay("1");
    ASSERT_FALSE(HasFatalFailure());
    const auto menuIndex = m().MenuIndex;
    key(win::Fmain, Qt::Key_C, "c");
    key(win::Fmain, Qt::Key_F1);
    EXPECT_EQ(m().MenuIndex, menuIndex);
    EXPECT_EQ(platform->board(), nullptr);
    key(win::Fmain, Qt::Key_Escape);
    for (WindowId id : platform->program().windows())
        EXPECT_FALSE(window(id).isVisible()) << platform->program().windowName(id);
    EXPECT_FALSE(platform->replayTimer().isActive());
}

TEST(DesktopBoxes, ABoxOfAReplayClosesItself) {
    ensureApplication();
    MessageBoxes boxes;
    EXPECT_EQ(boxes.show("続けますか？", "ゆびさき横丁", Buttons::YesNo, nullptr, 5), answerNo);
    EXPECT_EQ(boxes.show("結果", "ゆびさき横丁", Buttons::Ok, nullptr, 5), answerOk);
}

}  // namespace
}  // namespace yubisaki::desktop::testing
