// desktop_fixture.h: the desktop front end on Qt's offscreen platform, on a clock the test moves.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "frontends/desktop/desktop_platform.h"
#include "support/temporary_folder.h"
#include "support/window_names.h"

namespace yubisaki::desktop::testing {

namespace win = yubisaki::testing::win;

// The one QApplication of the test program, on the offscreen platform.
void ensureApplication();

// The title the window system is given (Qt's own marks worked out).
std::string shownTitle(QWidget& window);

// A box's text as the system gave it (line feeds for its CR LF), without the wraps of the layout.
std::string unwrapped(const QString& shown);

// The whole of a file's bytes; empty when there is none.
std::string fileText(const std::string& path);

// A message box as the player saw it.
struct SeenBox {
    std::string title;
    std::string text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon;
    bool applicationModal;
};

// Answers the message boxes that open, from inside their modal loop, as a
// player would: by clicking a button of the real box.
class BoxAnswerer {
public:
    BoxAnswerer();
    // The answers, in order; once they run out, OK or No.
    void answer(std::initializer_list<QMessageBox::StandardButton> buttons);
    std::vector<std::string> texts() const;

    std::vector<SeenBox> seen;
    std::function<void()> whileOpen;  // runs in each box before it is answered

private:
    void answerOpenBox();
    QTimer poll_;
    std::deque<QMessageBox::StandardButton> answers_;
    bool answering_ = false;
};

class DesktopTest : public ::testing::Test {
protected:
    DesktopTest();
    ~DesktopTest() override;

    // A fresh program (the one before goes), started on `recordsPath`.
    void begin(std::optional<std::string> recordsPath = std::nullopt);
    // Moves the clock and runs what the tick timer runs when it fires.
    void advance(std::int64_t milliseconds);

    TitleWindow& window(WindowId id) { return platform->window(id); }
    std::string title(WindowId id) { return shownTitle(window(id)); }
    M1& m() { return platform->program().m1(); }

    // Key events as the window system sends them to the window.
    void press(WindowId id, int qtKey, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               bool autoRepeat = false);
    void release(WindowId id, int qtKey, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 bool autoRepeat = false);
    void key(WindowId id, int qtKey, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // C on the menu `game` times, a tick, then X: the game's window opens.
    void startGame(int game);

    yubisaki::testing::TemporaryFolder temporary{"yubisaki-desktop"};
    const std::filesystem::path& folder = temporary.path();
    std::string recordsPath;
    std::int64_t now = 1000;
    BoxAnswerer boxes;
    std::unique_ptr<DesktopPlatform> platform;
};

}  // namespace yubisaki::desktop::testing
