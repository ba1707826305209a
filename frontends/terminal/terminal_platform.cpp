// terminal_platform.cpp: time from absolute deadlines, keys to the active window, modal boxes, all in one poll loop.
#include "frontends/terminal/terminal_platform.h"

#include "core/localized.h"
#include "frontends/terminal/run_terminal.h"

#include <cerrno>
#include <cstdio>
#include <initializer_list>
#include <iostream>
#include <algorithm>
#include <stdexcept>

#include <poll.h>
#include <unistd.h>

#include "core/keys.h"
#include "shell/game_table.h"
#include "shell/replay.h"

namespace yubisaki {

namespace terminal {

namespace {
// How long an unfinished escape sequence waits for the rest of its bytes.
constexpr std::int64_t sequenceWaitMs = 30;

// The terminal went away (hang-up, end of input): nothing can be shown or asked any more.
struct TerminalGone : std::runtime_error {
    TerminalGone() : std::runtime_error(localized("端末が閉じられました")) {}
};

// How long the start waits for the terminal's answers; a terminal that
// gives none is laid out on the safe side.
constexpr std::int64_t answerWaitMs = 500;

// A box as it opens: its first button focused, scrolled to the top.
OpenBox boxOf(std::string_view text, std::optional<std::string_view> title, Buttons buttons) {
    return OpenBox{std::string(text), title ? std::optional<std::string>(*title) : std::nullopt, BoxFocus{buttons, 0}};
}
}  // namespace

TerminalPlatform::TerminalPlatform(TerminalSession& session, const FrontEndOptions& options)
    : session_(session),
      screen_(session.colour()),
      random_(options.seed),
      options_(options),
      liveBoard_(options.program.recordsPath),
      program_(*this, options.program) {
    resize();
}

TerminalPlatform::TerminalPlatform(TerminalPlatform& player, const FrontEndOptions& options)
    : TerminalPlatform(player.session_, options) {
    answered_ = true;
    screen_.setAmbiguousWidth(player.screen_.ambiguous());
    keyboardProtocol_ = player.keyboardProtocol_;
    if (keyboardProtocol_ == KeyboardProtocol::On) {
        decoder_.setReportsReleases(true);
        model_.setKeyReleases(true);
    }
}

void TerminalPlatform::reseedRandomFromClock() { random_.reseed(seedFromClock()); }

void TerminalPlatform::quit() {
    quit_ = true;
    pump_.stop();
}

FileAppend TerminalPlatform::appendLine(const std::string& path, std::string_view line) {
    const FileAppend appended = Platform::appendLine(path, line);
    liveBoard_.appended(path, line, appended);
    return appended;
}

void TerminalPlatform::awaitAnswers() {
    session_.askAboutTerminal();
    const std::int64_t deadline = now() + answerWaitMs;
    bool answered = false;
    std::deque<InputEvent> others;  // typed meanwhile: kept for the program
    while (!answered && now() < deadline) {
        if (queue_.empty()) {
            waitFor(deadline);
            continue;
        }
        const InputEvent event = queue_.front();
        queue_.pop_front();
        answered = event.kind == InputEvent::Kind::DeviceAttributes;
        if (!handleCommon(event)) others.push_back(event);
    }
    queue_.insert(queue_.begin(), others.begin(), others.end());
}

void TerminalPlatform::resize() {
    const auto [rows, columns] = session_.size();
    screen_.setSize(rows > 0 ? rows : 24, columns > 0 ? columns : 80);
    screen_.forget();
    model_.touch();
}

void TerminalPlatform::startProgram() {
    if (!answered_) awaitAnswers();
    answered_ = true;
    program_.start();
    seenRecords_ = program_.m1().Records;
    updateBoard();
}

int TerminalPlatform::run(const std::optional<StartNotice>& notice) {
    startProgram();
    // In a box, in sight: said on standard error it would be hidden by the screen until the end.
    if (notice) messageBox(notice->text, notice->title, Buttons::Ok);
    while (!quit_ && !program_.ended()) {
        render();
        if (!queue_.empty()) {
            const InputEvent event = queue_.front();
            queue_.pop_front();
            handleEvent(event);
            continue;
        }
        const auto wake = pump_.nextWake();
        if (wake && *wake <= now()) {
            pump_.deliverDue();
            continue;
        }
        waitFor(wake);
    }
    return 0;
}

int TerminalPlatform::replay(std::string_view script) {
    replaying_ = true;
    pump_.hold();  // for good: the driver delivers the ticks
    startProgram();
    ReplayDriver driver(program_, script, [] { return now(); });
    std::optional<std::int64_t> due = driver.advance();
    // Once played out, the last screen stays a moment.
    std::int64_t endAt = now() + replayBoxShowMs;
    while (!replayStopped_ && !quit_) {
        render();
        if (!queue_.empty()) {
            const InputEvent event = queue_.front();
            queue_.pop_front();
            if (!handleCommon(event) && endsReplay(event)) replayStopped_ = true;
            continue;
        }
        if (due && *due <= now()) {
            due = driver.advance();
            if (!due) endAt = now() + replayBoxShowMs;
            continue;
        }
        if (!due && (program_.ended() || now() >= endAt)) break;
        waitFor(due ? *due : endAt);
    }
    return 0;
}

bool TerminalPlatform::endsReplay(const InputEvent& event) {
    if (event.kind == InputEvent::Kind::Interrupt) return true;
    return event.kind == InputEvent::Kind::Key && event.code == vk::escape && event.action != KeyAction::Release;
}

Whereabouts TerminalPlatform::whereabouts() const {
    Whereabouts where{shownMenuIndex_, program_.m1().GameNo, false, replaying_};
    where.replaysKept = model_.active() == menuWindow && chosenReplay(shownMenuIndex_) != 0;
    return where;
}

int TerminalPlatform::chosenReplay(int game) const {
    if (!board_ || !isGameNumber(game)) return 0;
    const BoardGame& shown = board_->games[static_cast<std::size_t>(game - 1)];
    // Until the player chooses, the newest.
    const int chosen = chosenFor_ == game ? chosenReplay_ : 0;
    return nextReplay(shown, chosen, 0);
}

bool TerminalPlatform::replayKey(const InputEvent& event) {
    const bool play = event.code == 'R', older = event.code == vk::left, newer = event.code == vk::right;
    if ((!play && !older && !newer) || model_.box() || model_.active() != menuWindow) return false;
    const int game = shownMenuIndex_;
    const int chosen = chosenReplay(game);
    if (chosen == 0 || event.action == KeyAction::Release) return chosen != 0;
    if (older || newer) {
        chosenReplay_ = nextReplay(board_->games[static_cast<std::size_t>(game - 1)], chosen, older ? -1 : 1);
        chosenFor_ = game;
        return true;
    }
    if (event.action != KeyAction::Repeat) playKeptGame(chosen);  // a held R plays once
    return true;
}

void TerminalPlatform::playKeptGame(int entry) {
    const std::optional<KeptReplay> kept = findKeptReplay(*this, options_, entry);
    if (!kept) return;
    // The player's game stands still, as in a box, and the screen is the replay's.
    pump_.hold();
    {
        TerminalPlatform replaying(*this, kept->options);
        replaying.replay(kept->script);
    }
    pump_.release();
    resize();  // drawn again whole, at the size there is now
}

void TerminalPlatform::updateBoard() {
    chosenFor_ = 0;  // the newest again, which may be the game just played
    const std::string& records = program_.options().recordsPath;
    board_ = liveBoard_.current(*this, program_.m1().Records);
#ifdef YUBISAKI_WITH_WORLD
    worldServer_ = world::loadSettings(records).server;
    if (worldServer_.empty()) {
        worldRuns_.reset();
        return;
    }
    // The runs there were and those of the games just taken in are the runs
    // there are; the history is read again only where the board's was.
    if (!worldRuns_ || liveBoard_.readWholeLast())
        worldRuns_ = world::provableRuns(records, readHistory(*this, historyPathFor(records)));
    else
        world::addProvableRuns(*worldRuns_, records, liveBoard_.takenLast());
#endif
}

#ifdef YUBISAKI_WITH_WORLD
namespace {
// A translated text with its %1, %2… filled in, wherever the language puts them.
std::string filledIn(std::string text, std::initializer_list<std::string> values) {
    char number = '0';
    for (const std::string& value : values) {
        const std::string mark{'%', ++number};  // a few values at most: %1 to %9
        if (const std::size_t at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), value);
    }
    return text;
}
}  // namespace

world::ProvableRun* TerminalPlatform::worldRun(int entry) {
    if (!worldRuns_) return nullptr;
    for (world::ProvableRun& run : *worldRuns_)
        if (run.entry == entry) return &run;
    return nullptr;
}
#endif

bool TerminalPlatform::worldKey(const InputEvent& event) {
#ifdef YUBISAKI_WITH_WORLD
    constexpr int sendKey = vk::f1 + 1;  // F2
    if (event.code != sendKey || worldServer_.empty() || model_.box() || model_.active() != menuWindow) return false;
    if (event.action == KeyAction::Release) return true;
    // The kept replay chosen with the arrows, as R plays it.
    const int game = shownMenuIndex_;
    const int entry = chosenReplay(game);
    if (entry == 0 || worldSend_.busy()) return true;
    worldSaidGame_ = game;
    worldSaidEntry_ = entry;
    const std::string& records = program_.options().recordsPath;
    if (!worldRun(entry)) {
        worldSaid_ = world::ineligibility(records, entry);  // told before anything is sent
        return true;
    }
    worldSaid_ = localized("世界記録へ送っています…");
    worldSend_.start([records, server = worldServer_, entry] { return world::sendKeptGame(records, server, entry); });
    return true;
#else
    (void)event;
    return false;
#endif
}

std::string TerminalPlatform::worldLine(int game) {
#ifdef YUBISAKI_WITH_WORLD
    if (worldServer_.empty()) return "";
    if (const auto answer = worldSend_.answer()) {
        worldSaid_ = answer->message;
        const bool onBoard =
            answer->kind == world::SendOutcome::sent || answer->kind == world::SendOutcome::alreadyThere;
        if (world::ProvableRun* sent = worldRun(worldSaidEntry_); sent && onBoard && answer->rank > 0)
            sent->rank = answer->rank;
    }
    // Told once, of the run it was asked of: gone when another game or kept replay is chosen.
    const int entry = chosenReplay(game);
    if ((game != worldSaidGame_ || entry != worldSaidEntry_) && !worldSend_.busy()) worldSaid_.clear();
    if (game == worldSaidGame_ && !worldSaid_.empty()) return worldSaid_;
    if (entry == 0 || !board_) return "";
    const std::string number = std::to_string(entry);
    const world::ProvableRun* run = worldRun(entry);
    if (!run) return filledIn(localized("世界記録：%1番は送れません（F2キーでわけを表示）"), {number});
    if (run->rank) return filledIn(localized("世界記録：%1番は世界%2位"), {number, std::to_string(*run->rank)});
    return filledIn(localized("世界記録へ送る：F2キー（%1番　%2）"),
                    {number, resultText(board_->games[static_cast<std::size_t>(game - 1)], run->result)});
#else
    (void)game;
    return "";
#endif
}

std::optional<PanelFacts> TerminalPlatform::panelFacts() {
    PanelFacts facts;
    RecordTable records = program_.m1().Records;
    // The new record is stored when its box closes: shown while it is open.
    const M1& m1 = program_.m1();
    if (model_.box() && model_.box()->title == localized(recordBoxTitle) && isGameNumber(m1.GameNo))
        records(m1.GameNo) = m1.Score;
    for (int game = 1; game <= gameCount; ++game)
        if (records(game) != seenRecords_(game)) justSet_ = game;
    seenRecords_ = records;
    facts.records = seenRecords_;
    facts.justSet = justSet_;
    const auto active = model_.active();
    if (!active) return std::nullopt;
    facts.playing = *active != menuWindow;
    // Back at the menu: the game just ended went into the history.
    if (wasPlaying_ && !facts.playing) updateBoard();
    wasPlaying_ = facts.playing;
    facts.board = board_;
    facts.game = facts.playing ? program_.m1().GameNo : shownMenuIndex_;
    if (!facts.playing) facts.chosenReplay = chosenReplay(facts.game);
    if (!facts.playing && isGameNumber(facts.game)) facts.world = worldLine(facts.game);
    return facts;
}

void TerminalPlatform::render() {
    // The panel first: back at the menu it brings the board up to date, and the
    // key help's replay key follows from that board, in the same frame.
    const std::optional<PanelFacts> panel = panelFacts();
    const Whereabouts where = whereabouts();
    if (!model_.changed() && where == drawnWhereabouts_ && panel == drawnPanel_) return;
    session_.writeFrame(screen_.frame(model_, where, panel));
    drawnWhereabouts_ = where;
    drawnPanel_ = panel;
    model_.drawn();
}

void TerminalPlatform::waitFor(std::optional<std::int64_t> deadline) {
    if (expireAt_ && (!deadline || *expireAt_ < *deadline)) deadline = expireAt_;
    const int timeout = deadline ? static_cast<int>(std::clamp<std::int64_t>(*deadline - now(), 0, 60'000)) : -1;
    pollfd watched[2] = {{session_.inputDescriptor(), POLLIN, 0}, {session_.signalDescriptor(), POLLIN, 0}};
    const int ready = poll(watched, 2, timeout);
    if (ready < 0 && errno != EINTR) throw TerminalGone();
    if (ready > 0 && (watched[1].revents & POLLIN)) handleSignals();
    if (ready > 0 && (watched[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) readInput();
    if (expireAt_ && now() >= *expireAt_) {
        std::vector<InputEvent> events;
        decoder_.expire(events);
        queue_.insert(queue_.end(), events.begin(), events.end());
        expireAt_.reset();
    }
}

void TerminalPlatform::readInput() {
    char bytes[4096];
    const ssize_t count = ::read(session_.inputDescriptor(), bytes, sizeof bytes);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (count <= 0) throw TerminalGone();
    std::vector<InputEvent> events;
    decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(count)), events);
    queue_.insert(queue_.end(), events.begin(), events.end());
    if (!decoder_.waiting())
        expireAt_.reset();
    else if (!expireAt_)
        expireAt_ = now() + sequenceWaitMs;
}

void TerminalPlatform::handleSignals() {
    const PendingSignals pending = session_.takeSignals();
    if (pending.terminating != 0) session_.dieOf(pending.terminating);
    if (pending.resized) resize();
    if (pending.stopAsked) suspend();
    if (pending.continued) {
        // Stopped from outside: the screen may be someone else's. The ticks
        // that fell due meanwhile are the pump's to catch up or drop, as
        // after any stall.
        session_.takeBack();
        resize();  // the size may have changed while we were away
    }
}

void TerminalPlatform::suspend() {
    // The game stands still while the player has it stopped, as it does while a box is open.
    pump_.hold();
    session_.suspend();
    session_.takeSignals();  // the SIGCONT that woke us is handled here
    resize();
    pump_.release();
}

bool TerminalPlatform::handleCommon(const InputEvent& event) {
    switch (event.kind) {
        case InputEvent::Kind::Suspend:
            suspend();
            return true;
        case InputEvent::Kind::KeyboardFlags:
            keyboardProtocolAnswer(event.flags);
            return true;
        case InputEvent::Kind::DeviceAttributes:
            return true;
        case InputEvent::Kind::CursorPosition:
            // The probe "×" was written from the first column: where it left the cursor is its width.
            if (event.column == 1 || event.column == 2) {
                screen_.setAmbiguousWidth(event.column == 2 ? AmbiguousWidth::Wide : AmbiguousWidth::Narrow);
                model_.touch();
            }
            return true;
        case InputEvent::Kind::ModeReport:
            // 2026 is synchronized output; status 1 or 2: the terminal has it.
            if (event.flags == 2026) session_.setSynchronizedOutput(event.column == 1 || event.column == 2);
            return true;
        default:
            return false;
    }
}

void TerminalPlatform::keyboardProtocolAnswer(int flags) {
    constexpr int reportsEventTypes = 2;
    switch (keyboardProtocol_) {
        case KeyboardProtocol::Asked:
            // The terminal knows the protocol: ask for our flags, then ask
            // again which of them it really took.
            session_.enableKeyboardProtocol();
            session_.askForKeyboardProtocol();
            keyboardProtocol_ = KeyboardProtocol::Confirming;
            return;
        case KeyboardProtocol::Confirming:
            // Presses with no release to follow would leave every key down for good.
            if ((flags & reportsEventTypes) == 0) {
                session_.disableKeyboardProtocol();
                keyboardProtocol_ = KeyboardProtocol::Off;
                return;
            }
            keyboardProtocol_ = KeyboardProtocol::On;
            decoder_.setReportsReleases(true);
            model_.setKeyReleases(true);
            return;
        case KeyboardProtocol::On:
        case KeyboardProtocol::Off:
            return;
    }
}

void TerminalPlatform::handleEvent(const InputEvent& event) {
    if (handleCommon(event)) return;
    switch (event.kind) {
        case InputEvent::Kind::Interrupt:
            closeBoxOf(program_.activeWindow());
            return;
        case InputEvent::Kind::Click:
            closeBoxOf(screen_.closeBoxAt(event.column, event.row));
            return;
        case InputEvent::Kind::Key:
            if (worldKey(event) || replayKey(event)) return;
            // Esc is the close box; its release has nothing left to do.
            if (event.code == vk::escape) {
                if (event.action != KeyAction::Release) closeBoxOf(program_.activeWindow());
                return;
            }
            deliverKey(event);
            return;
        default:
            return;
    }
}

void TerminalPlatform::closeBoxOf(std::optional<WindowId> window) {
    if (window) program_.closeBox(*window);
}

void TerminalPlatform::deliverKey(const InputEvent& event) {
    const auto window = program_.activeWindow();
    if (!window) return;
    const Key key = keyForGames(event);
    switch (event.action) {
        case KeyAction::Stroke:
            // A key with no reported release: down, press and up at once.
            program_.keystroke(*window, key);
            return;
        case KeyAction::Press:
            program_.keyGoesDown(*window, key);
            return;
        case KeyAction::Repeat:
            program_.keyGoesDown(*window, key, true);
            return;
        case KeyAction::Release:
            program_.keyGoesUp(*window, key);
            return;
    }
}

void TerminalPlatform::setCaption(WindowId window, std::string_view text) {
    // The menu shows a new position on its next tick: the help and the panel
    // follow the caption, not the key, so that they never tell another game.
    if (window == menuWindow) shownMenuIndex_ = program_.m1().MenuIndex;
    model_.setCaption(window, text);
}

void TerminalPlatform::showWindow(WindowId window) {
    // Until its first caption a game's bar shows the game's title (behind the rules box), not a blank.
    const int game = program_.m1().GameNo;
    if (window != menuWindow && isGameNumber(game) && model_.caption(window).empty())
        model_.setCaption(window, localized(gameOf(game).catalogue.title));
    model_.show(window);
}

void TerminalPlatform::closeWindow(WindowId window) { model_.close(window); }

int TerminalPlatform::messageBox(std::string_view text, std::optional<std::string_view> title, Buttons buttons) {
    if (replaying_) return replayBox(text, title, buttons);
    model_.openBox(boxOf(text, title, buttons));
    pump_.hold();
    std::optional<int> answer;
    while (!answer) {
        render();
        if (queue_.empty()) {
            waitFor(std::nullopt);
            continue;
        }
        const InputEvent event = queue_.front();
        queue_.pop_front();
        if (!handleCommon(event)) boxEvent(event, answer);
    }
    model_.closeBox();
    pump_.release();  // the ticks that fell due while the box was open are dropped
    return *answer;
}

int TerminalPlatform::replayBox(std::string_view text, std::optional<std::string_view> title, Buttons buttons) {
    // The recorded answer overrides this one.
    const int answer = buttons == Buttons::YesNo ? answerYes : answerOk;
    if (replayStopped_) return answer;
    model_.openBox(boxOf(text, title, buttons));
    const std::int64_t closeAt = now() + replayBoxShowMs;
    while (!replayStopped_ && now() < closeAt) {
        render();
        if (queue_.empty()) {
            waitFor(closeAt);
            continue;
        }
        const InputEvent event = queue_.front();
        queue_.pop_front();
        if (!handleCommon(event) && endsReplay(event)) replayStopped_ = true;
    }
    model_.closeBox();
    return answer;
}

bool TerminalPlatform::boxEvent(const InputEvent& event, std::optional<int>& answer) {
    const bool question = model_.box()->focus.buttons == Buttons::YesNo;
    if (event.kind == InputEvent::Kind::Click) {
        answer = screen_.buttonAt(event.column, event.row);
        return true;
    }
    // Ctrl-C is the box's close: it answers an OK box; a question wants Y or N, and the help says so.
    const bool closing =
        event.kind == InputEvent::Kind::Interrupt ||
        (event.kind == InputEvent::Kind::Key && event.code == vk::escape && event.action != KeyAction::Release);
    if (closing && !question) {
        answer = answerOk;
        return true;
    }
    if (closing) {
        if (!model_.box()->nudged) model_.boxToChange().nudged = true;
        return true;
    }
    if (event.kind != InputEvent::Kind::Key || event.action == KeyAction::Release || !event.code) return false;
    const int room = screen_.boxScrollRoom();
    const int scrolled = model_.box()->firstLine;
    int wanted = scrolled;
    switch (*event.code) {
        case vk::up:
            wanted = scrolled - 1;
            break;
        case vk::down:
            wanted = scrolled + 1;
            break;
        case vk::pageUp:
            wanted = scrolled - 5;
            break;
        case vk::pageDown:
            wanted = scrolled + 5;
            break;
        default: {
            BoxFocus focus = model_.box()->focus;
            answer = boxKey(focus, event);
            if (focus.focused != model_.box()->focus.focused) model_.boxToChange().focus = focus;
            return true;
        }
    }
    wanted = std::clamp(wanted, 0, room);
    if (wanted != scrolled) model_.boxToChange().firstLine = wanted;
    return true;
}

}  // namespace terminal

namespace {
// Runs `play` on a platform over the terminal; a failure is told once the terminal is restored.
template <typename Play>
int inTerminal(const FrontEndOptions& options, Play play) {
    try {
        terminal::TerminalSession session;
        terminal::TerminalPlatform platform(session, options);
        return play(platform);
    } catch (const std::exception& failure) {
        // The session is gone by now, so the message reaches a restored terminal.
        std::cerr << "yubisaki: " << failure.what() << '\n';
        return 1;
    }
}
}  // namespace

int runTerminal(const FrontEndOptions& options, const std::optional<StartNotice>& notice) {
    return inTerminal(options, [&notice](terminal::TerminalPlatform& platform) { return platform.run(notice); });
}

int runTerminalReplay(const FrontEndOptions& options, std::string_view script) {
    return inTerminal(options, [script](terminal::TerminalPlatform& platform) { return platform.replay(script); });
}

}  // namespace yubisaki
