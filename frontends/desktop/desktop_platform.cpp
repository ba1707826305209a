// desktop_platform.cpp: windows, boxes, keys and ticks of the Qt front end.
#include "frontends/desktop/desktop_platform.h"

#include <algorithm>
#include <map>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QScreen>

#include "frontends/desktop/x11_keyboard.h"
#include "core/localized.h"
#include "shell/board.h"
#include "shell/game_table.h"
#include "shell/replay.h"
#include "shell/records.h"
#ifdef YUBISAKI_WITH_WORLD
#include "shell/world/world_client.h"
#endif

namespace yubisaki::desktop {

DesktopPlatform::DesktopPlatform(const FrontEndOptions& options, Clock clock)
    : clock_(std::move(clock)),
      random_(options.seed),
      pump_(
          clock_, [this](std::optional<std::int64_t> delayMs) { wakeIn(delayMs); },
          [this](WindowId window) { program_.tick(window); }),
      options_(options),
      program_(*this, options.program) {
    for (WindowId id : program_.windows())
        windows_[id] = std::make_unique<TitleWindow>(id, program_.windowName(id), *this, keysDown_);
    tickTimer_.setSingleShot(true);
    tickTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tickTimer_, &QTimer::timeout, [this] { deliverDueTicks(); });
    replayTimer_.setSingleShot(true);
    replayTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&replayTimer_, &QTimer::timeout, [this] { deliverDueReplaySteps(); });
    announceTimer_.setSingleShot(true);
    QObject::connect(&announceTimer_, &QTimer::timeout, [this] { announcePending(); });
    // Held keys then come as presses only; without it Qt's auto-repeat flag is trusted.
    enableDetectableAutoRepeat();
    QApplication::instance()->installEventFilter(this);
    // Keys released while another program had the keyboard never reach us.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) keysDown_.clear();
    });
}

DesktopPlatform::~DesktopPlatform() {
    QApplication::instance()->removeEventFilter(this);
    tickTimer_.stop();
    replayTimer_.stop();
}

void DesktopPlatform::start() { program_.start(); }

int DesktopPlatform::run() {
    start();
    return runEventLoop();
}

int DesktopPlatform::run(std::string_view notice, std::string_view title) {
    start();
    // In a box like every other: the program's buttons, its line breaks, beside the menu.
    if (!ended_) messageBox(notice, title, Buttons::Ok);
    return runEventLoop();
}

int DesktopPlatform::replay(std::string_view script) {
    startReplay(script);
    return runEventLoop();
}

int DesktopPlatform::runEventLoop() {
    if (ended_) return 0;
    eventLoopRunning_ = true;
    QApplication::exec();
    eventLoopRunning_ = false;
    return 0;
}

void DesktopPlatform::startReplay(std::string_view script) {
    pump_.hold();  // for good: the driver delivers the ticks
    start();
    replay_ = std::make_unique<ReplayDriver>(program_, script, clock_);
    deliverDueReplaySteps();
}

void DesktopPlatform::deliverDueReplaySteps() {
    if (ended_ || !replay_) return;
    const auto due = replay_->advance();
    if (ended_) return;
    if (due) {
        replayTimer_.start(static_cast<int>(std::clamp<std::int64_t>(*due - clock_(), 0, 1 << 30)));
        return;
    }
    // Played out: the last caption stays a moment before the program ends.
    QTimer::singleShot(replayBoxPauseMs_, this, [this] { quit(); });
}

void DesktopPlatform::wakeIn(std::optional<std::int64_t> delayMs) {
    if (!delayMs) {
        tickTimer_.stop();
        return;
    }
    tickTimer_.start(static_cast<int>(std::min<std::int64_t>(*delayMs, 1 << 30)));
}

void DesktopPlatform::setCaption(WindowId window, std::string_view text) { this->window(window).setCaption(text); }

void DesktopPlatform::showWindow(WindowId window) {
    TitleWindow& shown = this->window(window);
    // A game's bar is sized once, for the widest caption the game shows,
    // and shows the game's title until its first caption.
    const int game = program_.m1().GameNo;
    if (window != menuWindow && isGameNumber(game)) {
        shown.reserveWidthFor(program_.window(window).widestCaptions(game));
        shown.showWhileBlank(localized(gameOf(game).catalogue.title));
        // Where the menu is: the same place as the system gives both, but
        // kept on a small screen by the frame the window manager drew, not
        // by a guess of it, so that the bar does not jump.
        const TitleWindow& menu = this->window(menuWindow);
        if (!menu.barFrame().isNull()) shown.moveFrameTo(menu.barFrame().topLeft());
    }
    shown.show();
    shown.raise();
    shown.activateWindow();
}

void DesktopPlatform::hideWindow(WindowId window) { this->window(window).hide(); }

void DesktopPlatform::closeWindow(WindowId window) {
    hideWindow(window);
    this->window(window).setCaption("");  // a window opened again starts with no caption
    this->window(window).forgetReserve();
}

void DesktopPlatform::setGeometry(WindowId window, Geometry twips) { this->window(window).place(twips); }

void DesktopPlatform::setTimer(WindowId window, int intervalMs) { pump_.setTimer(window, intervalMs); }

TitleWindow* DesktopPlatform::boxParent() const {
    const auto active = program_.activeWindow();
    return active ? windows_[*active].get() : nullptr;
}

int DesktopPlatform::messageBox(std::string_view text, std::optional<std::string_view> title, Buttons buttons) {
    pump_.hold();
    // A replay's boxes close themselves; the recorded answer overrides theirs.
    const int answer = boxes_.show(text, title ? std::string(*title) : localized(programTitle), buttons, boxParent(),
                                   replay_ ? std::optional<int>(replayBoxPauseMs_) : std::nullopt);
    pump_.release();  // the ticks that fell due while the box was open are dropped
    return answer;
}

void DesktopPlatform::reseedRandomFromClock() { random_.reseed(seedFromClock()); }

void DesktopPlatform::quit() {
    // All windows go at once; no handler runs.
    ended_ = true;
    pump_.stop();
    replayTimer_.stop();
    if (board_) board_->hide();
    keptGame_.reset();
    for (auto& window : windows_) window->hide();
    if (whenEnded_) {
        // Its owner may delete this platform: not while it is still at work.
        QTimer::singleShot(0, this, whenEnded_);
        return;
    }
    // Only a running loop is told: Qt would refuse every later modal loop.
    if (eventLoopRunning_) QCoreApplication::exit(0);
}

void DesktopPlatform::playKeptGame(int entry) {
    if (keptGame_ || ended_) return;
    const std::optional<KeptReplay> kept = findKeptReplay(*this, options_, entry);
    if (!kept) return;
    // The player's windows step aside and their clock stands still.
    pump_.hold();
    steppedAside_.clear();
    for (WindowId id : program_.windows())
        if (window(id).isVisible()) steppedAside_.push_back(&window(id));
    if (board_ && board_->isVisible()) steppedAside_.push_back(board_.get());
    for (QWidget* shown : steppedAside_) shown->hide();
    keptGame_ = std::make_unique<DesktopPlatform>(kept->options, clock_);
    keptGame_->setReplayBoxPause(replayBoxPauseMs_);
    keptGame_->whenEnded([this] { endKeptGame(); });
    keptGame_->startReplay(kept->script);
}

void DesktopPlatform::endKeptGame() {
    keptGame_.reset();
    for (QWidget* shown : steppedAside_) {
        shown->show();
        shown->raise();
    }
    if (!steppedAside_.empty()) steppedAside_.back()->activateWindow();
    steppedAside_.clear();
    pump_.release();
}

namespace {
// F1 on the menu opens the board and is no key of the system's: no game sees it.
bool isBoardKey(WindowId window, const Key& key) { return window == menuWindow && key.code == vk::f1; }
}  // namespace

void DesktopPlatform::keyStroke(WindowId window, const Key& key, bool repeat) {
    if (replay_) {
        if (key.code == vk::escape) quit();  // the only key of a replay: it ends it
        return;
    }
    if (isBoardKey(window, key)) {
        if (!repeat) openBoard();
        return;
    }
    program_.keyGoesDown(window, key, repeat);
}

void DesktopPlatform::keyReleased(WindowId window, const Key& key) {
    if (replay_ || isBoardKey(window, key)) return;
    program_.keyGoesUp(window, key);
}

void DesktopPlatform::closeBoxUsed(WindowId window) {
    if (replay_) {
        quit();
        return;
    }
    program_.closeBox(window);
}

void DesktopPlatform::openBoard() {
    const bool placed = board_ != nullptr;
    if (!board_) board_ = std::make_unique<BoardWindow>([this](int entry) { playKeptGame(entry); });
    const std::string& records = program_.options().recordsPath;
    const Board board = loadBoard(*this, records, program_.m1().Records);
    const std::optional<WorldColumn> world = worldColumn(records, board);  // read once: it reads the whole history
    // The first time beside the menu, sized to its screen; then where the player left it.
    std::optional<QRect> place;
    // Measured before it is ever shown: a window shown, hidden and shown
    // again at once can be left unmapped by a busy window manager.
    board_->fill(board, world);
    if (!placed) {
        const TitleWindow& menu = window(menuWindow);
        const QScreen* screen = menu.screen() ? menu.screen() : QGuiApplication::primaryScreen();
        // A gap between them: the board's frame is thicker than the bar's
        // (a resize handle), and the window manager may tell it late.
        constexpr int gap = 8;
        if (screen)
            place = boardPlace(screen->availableGeometry(), menu.barFrame().marginsAdded({gap, gap, gap, gap}),
                               board_->wantedSize());
    }
    board_->present(place);
    board_->selectGame(program_.m1().MenuIndex);
}

// The world board's column: only where the player has set a server.
std::optional<WorldColumn> DesktopPlatform::worldColumn(const std::string& records, const Board& board) {
#ifdef YUBISAKI_WITH_WORLD
    const std::string server = world::loadSettings(records).server;
    if (server.empty()) return std::nullopt;
    WorldColumn column;
    for (const world::ProvableRun& run : world::provableRuns(records, readHistory(*this, historyPathFor(records))))
        column.games[run.game].push_back(
            {run.entry, run.rank, resultText(board.games[static_cast<std::size_t>(run.game - 1)], run.result)});
    column.send = [records, server](int entry) {
        const world::SendOutcome outcome = world::sendKeptGame(records, server, entry);
        const bool onBoard =
            outcome.kind == world::SendOutcome::sent || outcome.kind == world::SendOutcome::alreadyThere;
        return WorldColumn::Answer{onBoard, outcome.rank, outcome.message};
    };
    return column;
#else
    (void)records;
    (void)board;
    return std::nullopt;
#endif
}

bool DesktopPlatform::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::KeyPress, release = event->type() == QEvent::KeyRelease;
    // Key events reach the window's QWindow first, then the widget: only
    // widgets count, and the windows count their own keys.
    if ((press || release) && watched->isWidgetType() && !dynamic_cast<TitleWindow*>(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (press) keysDown_.pressed(KeysDown::keyOf(*key));
        if (release && !key->isAutoRepeat()) keysDown_.released(KeysDown::keyOf(*key));
    }
    return false;
}

void DesktopPlatform::captionChanged(WindowId window) {
    const auto last = announcedAt_[window];
    const std::int64_t now = clock_();
    if (!last || now - *last >= announceIntervalMs) {
        announce(window);
        return;
    }
    announcePending_[window] = true;
    if (!announceTimer_.isActive()) announceTimer_.start(static_cast<int>(*last + announceIntervalMs - now));
}

void DesktopPlatform::announce(WindowId window) {
    announcedAt_[window] = clock_();
    announcePending_[window] = false;
    // Qt tells a screen reader nothing of a new window title by itself.
    QAccessibleEvent changed(&this->window(window), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

void DesktopPlatform::announcePending() {
    std::int64_t soonest = 0;
    for (WindowId window : program_.windows()) {
        if (!announcePending_[window]) continue;
        const std::int64_t due = *announcedAt_[window] + announceIntervalMs;
        if (due <= clock_()) {
            announce(window);
        } else if (soonest == 0 || due < soonest) {
            soonest = due;
        }
    }
    if (soonest) announceTimer_.start(static_cast<int>(std::max<std::int64_t>(soonest - clock_(), 1)));
}

}  // namespace yubisaki::desktop
