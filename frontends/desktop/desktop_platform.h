// desktop_platform.h: the platform seam on Qt 6 Widgets, with its event loop.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QTimer>

#include "frontends/desktop/board_window.h"
#include "frontends/desktop/message_boxes.h"
#include "frontends/desktop/title_window.h"
#include "shell/front_end.h"
#include "core/monotonic_clock.h"
#include "core/per_window.h"
#include "core/platform.h"
#include "core/random_source.h"
#include "core/tick_pump.h"
#include "shell/program.h"

namespace yubisaki::desktop {

// Gives the QApplication the program's name, icon and quit policy.
void prepareApplication();

using Clock = TickPump::Clock;

// Needs a QApplication. Every window is a TitleWindow made at the start and
// shown, hidden and reused as the system says.
class DesktopPlatform final : public QObject, public Platform, public WindowEvents {
public:
    explicit DesktopPlatform(const FrontEndOptions& options, Clock clock = monotonicMilliseconds);
    ~DesktopPlatform() override;

    void start();  // loads and shows the menu
    int run();     // start, then the event loop until the program ends
    // The same, `notice` told in a box with `title` over the menu first.
    int run(std::string_view notice, std::string_view title);
    // Plays a kept game back at its real speed (the program's options carry
    // its records), then ends; the player's keys do nothing but Esc, which
    // ends it, as the close box does.
    int replay(std::string_view script);
    // Starts a replay without the event loop; the replay timer runs it.
    void startReplay(std::string_view script);
    bool replayFinished() const { return !replay_ || replay_->finished(); }
    const QTimer& replayTimer() const { return replayTimer_; }
    // A box of a replay closes itself after this long; tests make it shorter.
    void setReplayBoxPause(int milliseconds) { replayBoxPauseMs_ = milliseconds; }
    // Plays the steps of the replay that are due by the clock; the replay timer runs it.
    void deliverDueReplaySteps();

    // The records board, opened with F1 on the menu window (none before).
    BoardWindow* board() { return board_.get(); }
    // Plays entry `entry` of the history over the player's windows, which
    // step aside until it is over and then come back as they were, the
    // board too; a kept game that cannot be played is told in a box.
    void playKeptGame(int entry);
    // The kept game being played over the player's windows, while one is.
    DesktopPlatform* keptGame() { return keptGame_.get(); }
    // Run once the program has ended (instead of leaving the event loop,
    // when it runs over another's).
    void whenEnded(std::function<void()> ended) { whenEnded_ = std::move(ended); }

    // Delivers the ticks that are due by the clock; the tick timer runs it.
    void deliverDueTicks() { pump_.deliverDue(); }

    TitleWindow& window(WindowId window) { return *windows_[window]; }
    Program& program() { return program_; }
    const QTimer& tickTimer() const { return tickTimer_; }
    MessageBoxes& boxes() { return boxes_; }

    // A screen reader hears of a window's new caption at most this often: a
    // clock redrawn every 100 ms would flood it. The last change of a burst
    // is told when the interval is over.
    static constexpr std::int64_t announceIntervalMs = 500;

    void setCaption(WindowId window, std::string_view text) override;
    void showWindow(WindowId window) override;
    void hideWindow(WindowId window) override;
    void closeWindow(WindowId window) override;
    void setGeometry(WindowId window, Geometry twips) override;
    void setTimer(WindowId window, int intervalMs) override;
    int messageBox(std::string_view text, std::optional<std::string_view> title, Buttons buttons) override;
    double random() override { return random_.next(); }
    void reseedRandomFromClock() override;
    void quit() override;

    void keyStroke(WindowId window, const Key& key, bool repeat) override;
    void keyReleased(WindowId window, const Key& key) override;
    void closeBoxUsed(WindowId window) override;
    void captionChanged(WindowId window) override;

protected:
    // Keeps the keys that are down for keys that widgets other than the
    // windows get (the buttons of a box).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Until the program ends (at once when it already has).
    int runEventLoop();
    void wakeIn(std::optional<std::int64_t> delayMs);
    void openBoard();
    TitleWindow* boxParent() const;
    void announce(WindowId window);
    void announcePending();

    Clock clock_;
    RandomSource random_;
    QTimer tickTimer_;
    TickPump pump_;
    KeysDown keysDown_;
    MessageBoxes boxes_;
    PerWindow<std::optional<std::int64_t>> announcedAt_;
    PerWindow<bool> announcePending_;
    QTimer announceTimer_;
    PerWindow<std::unique_ptr<TitleWindow>> windows_;  // one for each of the Program's windows
    bool ended_ = false;
    bool eventLoopRunning_ = false;
    std::unique_ptr<BoardWindow> board_;
    std::optional<WorldColumn> worldColumn(const std::string& records, const Board& board);
    void endKeptGame();
    FrontEndOptions options_;
    std::unique_ptr<DesktopPlatform> keptGame_;
    std::vector<QWidget*> steppedAside_;  // the player's windows a kept game hid
    std::function<void()> whenEnded_;
    std::unique_ptr<ReplayDriver> replay_;
    QTimer replayTimer_;
    int replayBoxPauseMs_ = replayBoxShowMs;
    Program program_;  // last: it talks to everything above
};

}  // namespace yubisaki::desktop
