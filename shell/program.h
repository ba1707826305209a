// program.h: the running system, which a front end drives with events.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/keys.h"
#include "core/platform.h"
#include "shell/family.h"
#include "shell/history.h"
#include "shell/m1.h"
#include "shell/replay.h"
#include "shell/window.h"

namespace yubisaki {

class Program;

struct ProgramOptions {
    std::string recordsPath;  // full path of the records file
    // The game families, each with its window; the games hand them to the
    // Program from above, so that the shell never needs to know them. Every
    // family the game table names must be among them.
    std::vector<GameFamily> families;
    // A replay plays against these records, and neither loads nor saves
    // records nor keeps history.
    std::optional<RecordTable> replayRecords{};
    // Told of every game that ends, replayed or not, with the script the
    // engine recorded of it; for a judge of replays.
    std::function<void(const HistoryEntry&)> gameEnded{};
};

class Program {
public:
    Program(Platform& platform, ProgramOptions options);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Events from the front end. Each is dropped while a message box is
    // open, after the program has ended, or when the window is not open.
    void start();  // loads and shows the menu
    void tick(WindowId window);
    void closeBox(WindowId window);

    // Keystrokes, as a player's hand makes them. Once a key down has opened
    // a message box, the rest of that keystroke (its key press, its repeats,
    // its release) belongs to the box; so does every key that is down when a
    // box opens, and every key that went down while one was open. A front
    // end that sees the parts of a keystroke as they come hands them over
    // one by one; one that has it whole hands it over whole.
    //
    // A key goes down (again, if `repeat`: it is held): its key down, then
    // the key press of its character, if it types one and no box opened.
    void keyGoesDown(WindowId window, const Key& key, bool repeat = false);
    // A key comes up: its key up, if the keystroke still belongs to the windows.
    void keyGoesUp(WindowId window, const Key& key);
    // A whole keystroke: down on `window` `downs` times (the first, then its
    // auto-repeats), then up on the window that is active by then.
    void keystroke(WindowId window, const Key& key, int downs = 1);
    // Whether the keystroke of the key with this code belongs to the windows.
    bool keyHeld(int code) const { return held_.contains({true, code}); }

    // Single key events outside any keystroke, for scripts and tests that
    // send them one by one; the keystroke rule does not see them.
    void keyPress(WindowId window, int character);
    void keyDown(WindowId window, int code, int shift);
    void keyUp(WindowId window, int code, int shift);

    bool ended() const { return ended_; }
    bool isOpen(WindowId window) const;
    // The interval of the window's timer; 0 when it is stopped. The front
    // end keeps only the deadlines.
    int timerInterval(WindowId window) const;
    // The window shown last that is still shown: the one keys go to.
    std::optional<WindowId> activeWindow() const;

    // The window system, as the windows use it.
    void show(WindowId window);  // loads the window first if it is not open
    void hide(WindowId window);
    void close(WindowId window);  // runs its close handler if it is open
    void endProgram();            // all windows go at once, no handler runs
    void setCaption(WindowId window, std::string_view text);
    void setTimer(WindowId window, int intervalMs);
    void setGeometry(WindowId window, Geometry twips);
    int messageBox(std::string_view text, std::optional<std::string_view> title, Buttons buttons);
    int drawWhole(int count, int lowest);

    // The windows: the menu first, then the families' in the order they
    // were registered. A window the Program does not have is never open.
    std::size_t windowCount() const { return windows_.size(); }
    std::vector<WindowId> windows() const;
    std::vector<WindowId> gameWindows() const;  // all but the menu
    std::string_view windowName(WindowId window) const;
    std::optional<WindowId> windowNamed(std::string_view name) const;
    // The window of the family that plays a game; a number that names no
    // game goes to the family of the last game.
    WindowId familyWindow(int gameNo) const;

    M1& m1() { return m1_; }
    const M1& m1() const { return m1_; }
    Window& window(WindowId window) { return *windows_.at(window.index()).window; }
    const Window& window(WindowId window) const { return *windows_.at(window.index()).window; }
    Platform& platform() { return platform_; }
    const ProgramOptions& options() const { return options_; }

    // History and replays. The menu tells when a game starts, ResultShow
    // when it has ended (its last box closed); the close box breaks one off.
    // The game's steps are recorded in between and kept in the history.
    void gameStarts();
    void gameEnds(HistoryEntry finished);
    bool replaying() const { return options_.replayRecords.has_value(); }
    // Returns once what the program does in the background (a compaction
    // of the history) has ended; the program's end waits for it too.
    void settle() { history_.settle(); }
    // Forced draws, the one queue of them: scripts and replays queue values
    // that the next draws return, first in first out, before the platform
    // draws by itself. All or none: false, and nothing queued, when they
    // would take the queue past its limit.
    bool forceDraws(const std::vector<double>& values);
    std::size_t forcedDrawsLeft() const { return forcedDraws_.size(); }
    // A replay's Yes/No answers, taken before the platform's.
    void forceAnswer(int button) { forcedAnswers_.push_back(button); }

private:
    // A key as the keystroke rule tells keys apart: by its code, or by its
    // character when it has no code.
    using HeldKey = std::pair<bool, int>;
    static HeldKey heldKey(const Key& key);
    bool accepts(WindowId window) const;

    struct Registered {
        std::string_view name;
        std::unique_ptr<Window> window;
        bool open = false;
        int timer = 0;  // its interval; 0: stopped
    };
    void registerWindows();
    bool has(WindowId window) const { return window.index() < windows_.size(); }

    Platform& platform_;
    ProgramOptions options_;
    M1 m1_;
    std::vector<Registered> windows_;
    std::vector<WindowId> activation_;  // shown windows, the last shown at the end
    std::set<HeldKey> held_;            // keys whose keystroke belongs to the windows
    int openBoxes_ = 0;
    bool ended_ = false;

    ReplayRecorder recorder_;
    std::deque<double> forcedDraws_;
    std::deque<int> forcedAnswers_;
    HistoryKeeper history_;
    bool historyFailureTold_ = false;
};

}  // namespace yubisaki
