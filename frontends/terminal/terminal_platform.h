// terminal_platform.h: the platform seam over a terminal, and the event loop that drives the program.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "core/monotonic_clock.h"
#include "core/platform.h"
#include "core/random_source.h"
#include "core/tick_pump.h"
#include "frontends/terminal/run_terminal.h"
#include "frontends/terminal/input_decoder.h"
#include "frontends/terminal/screen_model.h"
#include "frontends/terminal/terminal_screen.h"
#include "frontends/terminal/terminal_session.h"
#include "shell/board.h"
#include "shell/front_end.h"
#include "shell/program.h"
#ifdef YUBISAKI_WITH_WORLD
#include "shell/world/world_client.h"
#endif

namespace yubisaki::terminal {

class TerminalPlatform final : public Platform {
public:
    TerminalPlatform(TerminalSession& session, const FrontEndOptions& options);

    // Plays until the program ends; `notice` is told in a box first.
    int run(const std::optional<StartNotice>& notice = std::nullopt);
    // Plays `script` through a ReplayDriver; the player's keys reach no window.
    int replay(std::string_view script);

    void setCaption(WindowId window, std::string_view text) override;
    void showWindow(WindowId window) override;
    void hideWindow(WindowId window) override { model_.hide(window); }
    void closeWindow(WindowId window) override;
    void setGeometry(WindowId, Geometry) override {}  // every bar is centred
    void setTimer(WindowId window, int intervalMs) override { pump_.setTimer(window, intervalMs); }
    int messageBox(std::string_view text, std::optional<std::string_view> title, Buttons buttons) override;
    double random() override { return random_.next(); }
    void reseedRandomFromClock() override;
    void quit() override;
    FileAppend appendLine(const std::string& path, std::string_view line) override;

private:
    static std::int64_t now() { return monotonicMilliseconds(); }
    // Waits for the terminal's answers, then starts the program and reads its records and board.
    void startProgram();
    void render();
    // Sleeps until input, a signal or the deadline (none: no deadline), and
    // queues what came.
    void waitFor(std::optional<std::int64_t> deadline);
    void readInput();
    void handleSignals();
    void suspend();
    // What every event loop does alike; true when the event was used up.
    bool handleCommon(const InputEvent& event);
    void keyboardProtocolAnswer(int flags);
    // Until the terminal has answered what it was asked at start (or did not, in time).
    void awaitAnswers();
    void resize();
    Whereabouts whereabouts() const;
    std::optional<PanelFacts> panelFacts();
    int replayBox(std::string_view text, std::optional<std::string_view> title, Buttons buttons);
    bool boxEvent(const InputEvent& event, std::optional<int>& answer);
    void handleEvent(const InputEvent& event);
    void deliverKey(const InputEvent& event);
    void closeBoxOf(std::optional<WindowId> window);
    // During a replay: true when the event asks to end it.
    static bool endsReplay(const InputEvent& event);

    TerminalSession& session_;
    TerminalScreen screen_;
    InputDecoder decoder_;
    std::deque<InputEvent> queue_;
    std::optional<std::int64_t> expireAt_;  // when an unfinished sequence stops waiting
    RandomSource random_;
    // The loop waits for its next wake-up itself: nothing to arm.
    TickPump pump_{now, [](std::optional<std::int64_t>) {}, [this](WindowId window) { program_.tick(window); }};
    ScreenModel model_;
    RecordTable seenRecords_{};
    int justSet_ = 0;
    int shownMenuIndex_ = 0;  // the position the menu's caption shows
    std::optional<PanelFacts> drawnPanel_;
    // Read when the program starts, brought up to date after each game
    // (liveBoard_ says how), never per frame.
    void updateBoard();
    std::shared_ptr<const Board> board_;  // as liveBoard_ gave it last
    bool wasPlaying_ = false;
    // The world board, where the player has set a server: F2 at the menu
    // sends the kept replay chosen with the arrows, when a server can prove
    // it, on a thread of its own.
    bool worldKey(const InputEvent& event);
    // R, Left and Right at the menu: the panel's kept replays, chosen and played.
    bool replayKey(const InputEvent& event);
    int chosenReplay(int game) const;
    // Plays entry `entry` of the history over this screen, then gives it back.
    void playKeptGame(int entry);
    // For a kept game played over `player`'s screen: what the terminal said at start is known.
    TerminalPlatform(TerminalPlatform& player, const FrontEndOptions& options);
    std::string worldLine(int game);
#ifdef YUBISAKI_WITH_WORLD
    std::string worldServer_;
    // Every kept run a server can prove; none read while no server is set.
    std::optional<std::vector<world::ProvableRun>> worldRuns_;
    world::ProvableRun* worldRun(int entry);  // the provable run of that entry, if it is one
    world::BackgroundSend worldSend_;
    int worldSaidGame_ = 0;
    int worldSaidEntry_ = 0;  // the kept replay asked of
    std::string worldSaid_;
#endif
    Whereabouts drawnWhereabouts_;
    enum class KeyboardProtocol { Asked, Confirming, On, Off };
    KeyboardProtocol keyboardProtocol_ = KeyboardProtocol::Asked;
    bool quit_ = false;
    bool replaying_ = false;
    bool answered_ = false;  // the terminal's answers to the start's questions are in
    FrontEndOptions options_;
    LiveBoard liveBoard_;                   // takes in the history line of each game, as it is appended
    int chosenReplay_ = 0, chosenFor_ = 0;  // the kept replay chosen, and of which game
    bool replayStopped_ = false;            // Esc or Ctrl-C during a replay
    Program program_;                       // last: it talks to everything above
};

}  // namespace yubisaki::terminal
