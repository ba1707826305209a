// desktop_platform_test.cpp: the desktop front end through its real widgets, on the offscreen platform.
#include <fstream>
#include <set>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "core/localized.h"
#include "desktop_fixture.h"
#include "frontends/desktop/window_frame.h"
#include "games/game_windows.h"
#include "shell/m1.h"

namespace yubisaki::desktop::testing {
namespace {

constexpr const char* collectionCaption = "右[Z]  ゆびさき横丁  左[C]　　決定[X]";
constexpr const char* firstGameCaption = "右[Z]  HAEタタキ  左[C]　　決定[X]";
constexpr const char* firstGameRules = "出でくるハエをぶっつぶせ！操作方法は→[Zキー・Xキー・Cキー]";

// Counts the title changes a window goes through.
class TitleChanges : public QObject {
public:
    explicit TitleChanges(QWidget& widget) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowTitleChange) ++count;
        return false;
    }
};

TEST_F(DesktopTest, MenuWindowIsATitleBarPlacedFromTwips) {
    begin();
    TitleWindow& menu = window(win::Fmain);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(title(win::Fmain), collectionCaption);
    // 6855, 4125 and 5850 twips at the screen's logical resolution.
    const qreal dpi = menu.screen()->logicalDotsPerInchX();
    EXPECT_EQ(menu.width(), qRound(6855 * dpi / 1440));
    EXPECT_EQ(menu.pos(),
              QPoint(qRound(4125 * dpi / 1440), qRound(5850 * menu.screen()->logicalDotsPerInchY() / 1440)));
    EXPECT_EQ(menu.height(), TitleWindow::leastClientHeight);
    EXPECT_EQ(menu.minimumSize(), menu.maximumSize());  // a fixed border
    const Qt::WindowFlags flags = menu.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(QApplication::windowIcon().actualSize(QSize(256, 256)), QSize(256, 256));
    for (WindowId other : platform->program().gameWindows())
        EXPECT_FALSE(window(other).isVisible()) << platform->program().windowName(other);
}

TEST_F(DesktopTest, TitleFollowsTheCaptionAndIsSetOnlyWhenItChanges) {
    begin();
    TitleChanges changes(window(win::Fmain));
    advance(500);  // five ticks that redraw the same caption
    EXPECT_EQ(changes.count, 0);
    key(win::Fmain, Qt::Key_C, "c");
    EXPECT_EQ(title(win::Fmain), collectionCaption);  // the new title comes with the next tick
    advance(100);
    EXPECT_EQ(title(win::Fmain), firstGameCaption);
    advance(300);
    EXPECT_EQ(changes.count, 1);
}

TEST_F(DesktopTest, MenuActsOnTheVirtualKeyCodeOfTheRelease) {
    struct Case {
        const char* name;
        int qtKey;
        QString text;
        Qt::KeyboardModifiers modifiers;
        int menuIndex;
    };
    const Case cases[] = {
        {"c", Qt::Key_C, "c", Qt::NoModifier, 1},
        {"shift C", Qt::Key_C, "C", Qt::ShiftModifier, 1},
        {"z", Qt::Key_Z, "z", Qt::NoModifier, 33},
        // The codes of F11 and keypad 3 are those of the characters z and c.
        {"F11", Qt::Key_F11, "", Qt::NoModifier, 33},
        {"keypad 3", Qt::Key_3, "3", Qt::KeypadModifier, 1},
        {"3", Qt::Key_3, "3", Qt::NoModifier, 0},
        {"keypad 1", Qt::Key_1, "1", Qt::KeypadModifier, 0},
        {"v", Qt::Key_V, "v", Qt::NoModifier, 0},
        {"left", Qt::Key_Left, "", Qt::NoModifier, 0},
    };
    for (const Case& c : cases) {
        begin();
        press(win::Fmain, c.qtKey, c.text, c.modifiers);
        EXPECT_EQ(m().MenuIndex, 0) << c.name << ": the menu acts on the release only";
        release(win::Fmain, c.qtKey, c.text, c.modifiers);
        EXPECT_EQ(m().MenuIndex, c.menuIndex) << c.name;
    }
}

TEST_F(DesktopTest, AHeldKeyStepsTheMenuOnceOnItsRealRelease) {
    begin();
    press(win::Fmain, Qt::Key_C, "c");
    for (int repeat = 0; repeat < 5; ++repeat) {
        release(win::Fmain, Qt::Key_C, "c", Qt::NoModifier, true);
        press(win::Fmain, Qt::Key_C, "c", Qt::NoModifier, true);
    }
    EXPECT_EQ(m().MenuIndex, 0);
    release(win::Fmain, Qt::Key_C, "c");
    EXPECT_EQ(m().MenuIndex, 1);
}

TEST_F(DesktopTest, AKeyPressedWhileABoxWasOpenIsNotReleasedOnTheWindowBehindIt) {
    begin();
    boxes.answer({QMessageBox::No});
    boxes.whileOpen = [this] { press(win::Fmain, Qt::Key_C, "c"); };
    key(win::Fmain, Qt::Key_X, "x");  // the quit prompt, answered No
    boxes.whileOpen = nullptr;
    ASSERT_EQ(boxes.texts(), std::vector<std::string>{"ゲームを終了しますか？"});
    release(win::Fmain, Qt::Key_C, "c");
    EXPECT_EQ(m().MenuIndex, 0);
    key(win::Fmain, Qt::Key_C, "c");  // a keystroke of its own is the window's again
    EXPECT_EQ(m().MenuIndex, 1);
}

TEST_F(DesktopTest, QuitPromptIsAModalYesNoQuestionAnsweredByItsButtons) {
    struct Case {
        QMessageBox::StandardButton answer;
        bool ended;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {QMessageBox::No, false, {"ゲームを終了しますか？"}},
        {QMessageBox::Yes, true, {"ゲームを終了しますか？", "企画・製作　zenmai\n協力・編集　kobuna"}},
    };
    for (const Case& c : cases) {
        begin();
        boxes.seen.clear();
        boxes.answer({c.answer});
        key(win::Fmain, Qt::Key_F9);  // the code of x
        EXPECT_EQ(boxes.texts(), c.texts);
        ASSERT_FALSE(boxes.seen.empty());
        const SeenBox& prompt = boxes.seen.front();
        EXPECT_EQ(prompt.title, "終了？");
        EXPECT_EQ(prompt.buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(prompt.icon, QMessageBox::Question);
        EXPECT_TRUE(prompt.applicationModal);
        EXPECT_EQ(platform->program().ended(), c.ended);
        EXPECT_EQ(window(win::Fmain).isVisible(), !c.ended);
        if (!c.ended) continue;
        const SeenBox& staff = boxes.seen.back();
        EXPECT_EQ(staff.title, "スタッフ");
        EXPECT_EQ(staff.buttons, QMessageBox::Ok);
        EXPECT_EQ(staff.icon, QMessageBox::NoIcon);
    }
}

TEST_F(DesktopTest, RulesBoxHasTheProgramTitleAndOnlyOk) {
    begin();
    startGame(1);
    ASSERT_EQ(boxes.texts(), std::vector<std::string>{firstGameRules});
    EXPECT_EQ(boxes.seen[0].title, "ゆびさき横丁");
    EXPECT_EQ(boxes.seen[0].buttons, QMessageBox::Ok);
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::NoIcon);
    EXPECT_TRUE(boxes.seen[0].applicationModal);
    EXPECT_TRUE(window(win::Fhae).isVisible());
    EXPECT_FALSE(window(win::Fmain).isVisible());
}

// Where a first start put the records is told in a box like every other,
// over the menu, with the program's buttons.
TEST_F(DesktopTest, AStartNoticeIsToldInTheProgramsOwnBoxOverTheMenu) {
    platform =
        std::make_unique<DesktopPlatform>(FrontEndOptions{{recordsPath, gameFamilies()}, 1}, [this] { return now; });
    bool menuShown = false;
    boxes.whileOpen = [&] {
        menuShown = window(win::Fmain).isVisible();
        // Once it is answered the program runs its event loop: end it from there.
        QTimer::singleShot(50, platform.get(), [this] { platform->quit(); });
    };
    EXPECT_EQ(platform->run("記録ファイルをここに作ります。\r\n/a/b\r\nこの案内は初めて起動したときだけ出ます。",
                            "記録ファイル"),
              0);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].title, "記録ファイル");
    EXPECT_EQ(boxes.seen[0].text, "記録ファイルをここに作ります。\n/a/b\nこの案内は初めて起動したときだけ出ます。");
    EXPECT_EQ(boxes.seen[0].buttons, QMessageBox::Ok);
    EXPECT_TRUE(menuShown);
}

TEST_F(DesktopTest, NoTickWhileABoxIsOpenAndThoseDueMeanwhileAreDropped) {
    begin();
    bool timerArmedInBox = true;
    std::string captionInBox = "unseen";
    boxes.whileOpen = [&] {
        advance(2000);  // twenty deadlines pass while the rules are read
        timerArmedInBox = platform->tickTimer().isActive();
        captionInBox = title(win::Fhae);
    };
    startGame(1);
    EXPECT_FALSE(timerArmedInBox);
    EXPECT_EQ(captionInBox, "HAEタタキ") << "the game's title while its rules are read";
    EXPECT_EQ(title(win::Fhae), "HAEタタキ");
    advance(100);
    EXPECT_EQ(title(win::Fhae), "Ready?　3.0");
    advance(100);
    EXPECT_EQ(title(win::Fhae), "Ready?　2.9");
}

// The bar is as wide as the game's widest caption from the start: it never widens in play.
TEST_F(DesktopTest, AGamesBarIsSizedOnceForTheWidestCaptionItShows) {
    begin();
    int widthInBox = 0;
    boxes.whileOpen = [&] { widthInBox = window(win::Fhae).width(); };
    startGame(1);
    boxes.whileOpen = nullptr;
    std::set<int> widths{window(win::Fhae).width()};
    for (int step = 0; step < 700 && window(win::Fhae).isVisible(); ++step) {
        for (int press = 0; press < step % 4; ++press) key(win::Fhae, Qt::Key_Z, "z");
        advance(100);
        if (window(win::Fhae).isVisible()) {
            widths.insert(window(win::Fhae).width());
            EXPECT_GE(window(win::Fhae).width(), widthForTitle(QString::fromStdString(title(win::Fhae))));
        }
    }
    EXPECT_EQ(widths, std::set<int>{widthInBox}) << "one width from the rules box to the end";
    EXPECT_GT(widthInBox, 457) << "wider than the system's width, as its captions are";
    EXPECT_FALSE(window(win::Fhae).isVisible()) << "played to its end";
}

// Until its first caption a game's bar shows the game's title, in the player's language.
TEST_F(DesktopTest, AGamesBarIsTitledInThePlayersLanguageUntilItsFirstCaption) {
    const ScopedLanguage english("en");
    begin();
    std::string titleInBox;
    boxes.whileOpen = [&] { titleInBox = title(win::Fhae); };
    startGame(1);
    boxes.whileOpen = nullptr;
    EXPECT_EQ(titleInBox, localized(gameOf(1).catalogue.title));
    EXPECT_NE(titleInBox, std::string(gameOf(1).catalogue.title));
}

// Where the screen kept the menu from its place, the game's bar opens where the menu is, not where a guess
// of the window manager's frame would keep it.
TEST_F(DesktopTest, AGamesBarOpensWhereTheMenuIs) {
    if (QGuiApplication::platformName() == QStringLiteral("wayland")) GTEST_SKIP() << "the compositor places windows";
    begin();
    window(win::Fmain).moveFrameTo(QPoint(40, 60));
    startGame(1);
    EXPECT_EQ(window(win::Fhae).barFrame().topLeft(), QPoint(40, 60));
}

TEST_F(DesktopTest, TicksKeepToAbsoluteDeadlinesWhenDeliveredLate) {
    begin();
    startGame(1);
    for (int late : {150, 50, 230, 170}) advance(late);  // 600 ms: six deadlines
    EXPECT_EQ(title(win::Fhae), "Ready?　2.5");
    // The timer waits for the next deadline, precisely, once.
    advance(30);
    const QTimer& timer = platform->tickTimer();
    EXPECT_TRUE(timer.isActive());
    EXPECT_TRUE(timer.isSingleShot());
    EXPECT_EQ(timer.timerType(), Qt::PreciseTimer);
    EXPECT_EQ(timer.interval(), 70);
}

TEST_F(DesktopTest, AShortStallIsCaughtUpAndALongOneStandsTheGameStill) {
    struct Stall {
        std::int64_t milliseconds;
        std::string captionAfter;
    };
    for (const Stall& stall : {Stall{300, "Ready?　2.6"}, Stall{900, "Ready?　2.9"}, Stall{60000, "Ready?　2.9"}}) {
        begin();
        startGame(1);
        advance(100);
        advance(100);
        ASSERT_EQ(title(win::Fhae), "Ready?　2.9");
        advance(stall.milliseconds);  // the tick timer fires that much after the last tick
        EXPECT_EQ(title(win::Fhae), stall.captionAfter) << stall.milliseconds << " ms";
        EXPECT_TRUE(platform->tickTimer().isActive()) << stall.milliseconds << " ms";
    }
}

TEST_F(DesktopTest, CloseBoxOfAGameWindowBringsTheMenuBack) {
    begin();
    startGame(1);
    advance(300);
    ASSERT_EQ(title(win::Fhae), "Ready?　2.8");
    window(win::Fhae).close();
    EXPECT_FALSE(window(win::Fhae).isVisible());
    EXPECT_TRUE(window(win::Fmain).isVisible());
    EXPECT_EQ(m().GameNo, 0);
    advance(1000);
    EXPECT_EQ(title(win::Fmain), firstGameCaption);
    EXPECT_EQ(title(win::Fhae), TitleWindow::blankTitle);                // its timer stopped with it
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{firstGameRules});  // no result, no record check
    EXPECT_FALSE(platform->program().ended());
}

TEST_F(DesktopTest, MenuCloseBoxAsksToSaveAndEndsEitherWay) {
    for (QMessageBox::StandardButton answer : {QMessageBox::Yes, QMessageBox::No}) {
        begin();
        std::ofstream(recordsPath, std::ios::binary | std::ios::trunc) << "left alone\r\n";
        boxes.seen.clear();
        boxes.answer({answer});
        window(win::Fmain).close();
        ASSERT_EQ(boxes.seen.size(), 2u);
        EXPECT_EQ(boxes.seen[0].text, "ゲームをセーブして終了しますか？");
        EXPECT_EQ(boxes.seen[0].buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(boxes.seen[1].title, "スタッフ");
        EXPECT_TRUE(platform->program().ended());
        for (WindowId id : platform->program().windows())
            EXPECT_FALSE(window(id).isVisible()) << platform->program().windowName(id);
        const bool saved = fileText(recordsPath) != "left alone\r\n";
        EXPECT_EQ(saved, answer == QMessageBox::Yes);
    }
}

TEST_F(DesktopTest, RecordsThatCannotBeCreatedAreToldInABoxNamingThePathAndTheWayOut) {
    const std::string unreachable = (folder / "no such folder" / "records.txt").string();
    begin(unreachable);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_NE(boxes.seen[0].text.find(unreachable), std::string::npos) << boxes.seen[0].text;
    EXPECT_NE(boxes.seen[0].text.find("--records"), std::string::npos) << boxes.seen[0].text;
    EXPECT_TRUE(window(win::Fmain).isVisible());
}

}  // namespace
}  // namespace yubisaki::desktop::testing
