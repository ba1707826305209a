// box_readability_test.cpp: every message box the system shows, laid out by the real widgets, shows its whole text and title.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include "core/file_lock.h"
#include "core/fixed4.h"
#include "desktop_fixture.h"
#include "frontends/desktop/window_frame.h"
#include "shell/catalogue.h"
#include "shell/game_table.h"
#include "shell/history.h"
#include "support/stopped_lock_holder.h"

namespace yubisaki::desktop::testing {
namespace {

struct Box {
    std::string text;
    std::optional<std::string> title;
    Buttons buttons = Buttons::Ok;
};

std::string resultText(const ResultLine& line, const char* value) {
    if (line.before.empty() && line.after.empty()) return {};
    return std::string(line.before) + (line.value == Shows::nothing ? "" : value) + std::string(line.after);
}

// The boxes a player meets, but for the records errors, which the program
// itself is made to show below.
std::vector<Box> catalogueBoxes() {
    std::vector<Box> boxes;
    for (int game = 1; game <= gameCount; ++game) {
        const CatalogueEntry& entry = catalogueEntry(game);
        for (int rule = 0; rule < entry.ruleCount; ++rule)
            boxes.push_back({std::string(entry.rules[static_cast<std::size_t>(rule)]), std::nullopt});
        const ResultText& result = gameOf(game).result;
        for (const ResultLine* line : {&result.won, &result.lost, &result.drawn})
            if (const std::string text = resultText(*line, "-123.4"); !text.empty()) boxes.push_back({text, "成績"});
    }
    boxes.push_back({"そこまでーーーー！", "終了"});
    boxes.push_back({"新記録樹立！！！", "記録更新"});
    boxes.push_back({"今回の記録をセーブしました。", "記録更新"});
    boxes.push_back({"現在の最高記録は999です｡", std::nullopt});
    boxes.push_back({"ゲームを終了しますか？", "終了？", Buttons::YesNo});
    boxes.push_back({"ゲームをセーブして終了しますか？", "終了？", Buttons::YesNo});
    boxes.push_back({"企画・製作　zenmai\r\n協力・編集　kobuna", "スタッフ"});
    return boxes;
}

QString shownText(const std::string& text) {
    QString shown = QString::fromStdString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

std::string rectText(const QRect& rect) {
    return std::to_string(rect.width()) + "x" + std::to_string(rect.height()) + "+" + std::to_string(rect.left()) +
           "+" + std::to_string(rect.top());
}

// The frame the window manager drew, or where it has told none, the one it is expected to.
QRect frameOf(const QWidget& window) {
    if (!frameMarginsOf(window.frameGeometry(), window.geometry()).isNull()) return window.frameGeometry();
    return window.geometry().marginsAdded(expectedFrameMargins());
}

// What of the open box does not show whole; empty when all of it does.
std::vector<std::string> clippedParts(QMessageBox& box) {
    std::vector<std::string> problems;
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label) return {"no text label"};
    const QSize room = label->size();
    const int needed = label->wordWrap() ? label->heightForWidth(room.width()) : label->sizeHint().height();
    if (!label->wordWrap() && label->sizeHint().width() > room.width())
        problems.push_back("text " + std::to_string(label->sizeHint().width()) + " px wide in " +
                           std::to_string(room.width()));
    if (needed > room.height())
        problems.push_back("text " + std::to_string(needed) + " px high in " + std::to_string(room.height()));
    if (!box.rect().contains(label->geometry())) problems.push_back("the label reaches out of the box");
    // The lines are the system's wraps: a label too narrow for one would wrap it again, anywhere.
    if (widestLine(label->text(), label->fontMetrics()) > label->contentsRect().width())
        problems.push_back("a line " + std::to_string(widestLine(label->text(), label->fontMetrics())) +
                           " px wide in a label " + std::to_string(label->contentsRect().width()));
    QString lines = label->text();
    lines.replace(QChar(wrapMark), QChar('\n'));
    for (const QString& line : lines.split(QChar('\n')))
        if (line.count(QChar('[')) != line.count(QChar(']')))
            problems.push_back("a key name broken at a line's end: " + line.toStdString());
    for (QAbstractButton* button : box.buttons())
        if (button->sizeHint().width() > button->width()) problems.push_back("button " + button->text().toStdString());
    // The title in the bold title font, with the icon and a close box beside it.
    // The title in the bold title font, with the icon and a close box beside
    // it, as the window manager draws it: in the screen's pixels.
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const int titleBar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle());
    if ((titleWidth + 2 * titleBar) / titleScale() > box.width())
        problems.push_back("title " + std::to_string(titleWidth) + " px in a box " + std::to_string(box.width()) +
                           " px wide");
    // A Wayland compositor alone knows and decides where windows are.
    // A compositor may take its output away for a moment: told, never followed into a null screen.
    if (!box.screen()) {
        problems.push_back("the box is on no screen");
        return problems;
    }
    const QRect screen = box.screen()->availableGeometry();
    if (QGuiApplication::platformName() != QStringLiteral("wayland") && !screen.contains(frameOf(box)))
        problems.push_back("the box reaches off the screen: " + rectText(frameOf(box)) + " on " + rectText(screen));
    return problems;
}

// On a real display a busy window manager may map a box elsewhere first;
// the front end moves it back within a quarter second.
void settle(QMessageBox& box) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return;
    QEventLoop wait;
    for (int round = 0; round < 50 && box.screen() && !box.screen()->availableGeometry().contains(frameOf(box));
         ++round) {
        QTimer::singleShot(10, &wait, &QEventLoop::quit);
        wait.exec();
    }
}

// Under a real display (YUBISAKI_BOX_SHOTS names a folder) each box is
// photographed once the window manager has framed it.
void photograph(QMessageBox& box, int number) {
    const char* folder = std::getenv("YUBISAKI_BOX_SHOTS");
    if (!folder || !*folder) return;
    QEventLoop wait;
    for (int round = 0; round < 100 && !(box.windowHandle() && box.windowHandle()->isExposed()); ++round) {
        QTimer::singleShot(10, &wait, &QEventLoop::quit);
        wait.exec();
    }
    settle(box);
    QTimer::singleShot(60, &wait, &QEventLoop::quit);  // the frame and its title drawn
    wait.exec();
    const QString name =
        QDir(QString::fromUtf8(folder)).filePath(QStringLiteral("box-%1.png").arg(number, 2, 10, QChar('0')));
    if (box.screen()) box.screen()->grabWindow(0).save(name);
}

class BoxReadabilityTest : public DesktopTest {
protected:
    // Checks each box as it opens; `expected` is its text.
    void checkEachBox() {
        boxes.whileOpen = [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            photograph(*box, ++photographed);
            settle(*box);
            for (const std::string& problem : clippedParts(*box))
                ADD_FAILURE() << "box \"" << box->text().toStdString() << "\": " << problem;
        };
    }
    int photographed = 0;
};

TEST_F(BoxReadabilityTest, EveryBoxOfTheGamesShowsItsWholeTextAndTitle) {
    begin();
    checkEachBox();
    const std::vector<Box> all = catalogueBoxes();
    for (const Box& box : all) platform->messageBox(box.text, box.title, box.buttons);
    ASSERT_EQ(boxes.seen.size(), all.size());
    for (std::size_t at = 0; at < all.size(); ++at)
        EXPECT_EQ(boxes.seen[at].text, shownText(all[at].text).toStdString());
}

TEST_F(BoxReadabilityTest, EveryRecordsErrorShowsItsWholeAdvice) {
    checkEachBox();
    photographed = 100;
    const std::filesystem::path damaged = folder / "damaged.txt";
    std::ofstream(damaged) << "これは記録ではない\n";
    std::filesystem::create_directories(folder / "a folder, not a file");
    begin((folder / "no such folder" / "records.txt").string());  // cannot be created
    begin((folder / "a folder, not a file").string());            // cannot be read
    begin(damaged.string());                                      // damaged
    std::filesystem::create_directories(folder / "gone");
    begin((folder / "gone" / "records.txt").string());
    std::filesystem::remove_all(folder / "gone");
    boxes.answer({QMessageBox::Yes});
    key(win::Fmain, Qt::Key_X, "x");  // quit and save: the save fails
    std::vector<std::string> errors;
    for (const SeenBox& seen : boxes.seen)
        if (seen.title == "記録ファイル") errors.push_back(seen.text);
    ASSERT_EQ(errors.size(), 4u) << ::testing::PrintToString(boxes.texts());
    EXPECT_NE(errors[0].find("--records"), std::string::npos);
    EXPECT_NE(errors[3].find("「いいえ」"), std::string::npos);
}

// The reason a copy stopped with the locks held gives, in the boxes of a
// history append and of a save that it held up.
TEST_F(BoxReadabilityTest, ALockHeldByAStoppedCopyIsToldInWholeBoxes) {
    checkEachBox();
    photographed = 200;
    const std::string records = (folder / "records.txt").string();
    begin(records);
    const yubisaki::testing::StoppedLockHolder recordsHeld(records);
    const yubisaki::testing::StoppedLockHolder historyHeld(historyPathFor(records) + ".lock");
    ASSERT_TRUE(recordsHeld.holding() && historyHeld.holding());
    startGame(8);
    for (int tick = 0; tick < 150 && m().GameNo == 8; ++tick) advance(100);  // to its end: its line waits
    m().MenuIndex = 0;
    boxes.answer({QMessageBox::Yes});
    key(win::Fmain, Qt::Key_X, "x");  // quit and save: the save waits for the lock
    std::vector<std::string> told;
    for (const SeenBox& seen : boxes.seen)
        if (seen.text.find(lockNotFree) != std::string::npos) told.push_back(seen.title);
    EXPECT_EQ(told, (std::vector<std::string>{"履歴", "記録ファイル"})) << ::testing::PrintToString(boxes.texts());
}

}  // namespace
}  // namespace yubisaki::desktop::testing
