// terminal_session.cpp: terminal modes, the alternate screen and the signals that must give them back.
#include "frontends/terminal/terminal_session.h"

#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <term.h>
#include <unistd.h>

namespace yubisaki::terminal {

namespace {
// Mouse clicks (with SGR positions), the keypad in application mode.
constexpr std::string_view modesOn = "\x1b[?1000h\x1b[?1006h\x1b=";
constexpr std::string_view modesOff = "\x1b[?1006l\x1b[?1000l\x1b>";
// Disambiguate, report event types, alternate keys, all keys as escapes, text.
constexpr std::string_view keyboardProtocolOn = "\x1b[>31u";
constexpr std::string_view keyboardProtocolOff = "\x1b[<u";
// The kitty protocol query, then device attributes, which every terminal answers.
constexpr std::string_view keyboardProtocolQuery = "\x1b[?u\x1b[c";

// What the signal handlers use: plain data, set up before they are installed.
termios savedModes{};
bool modesSaved = false;
int signalPipe[2] = {-1, -1};
char restoreBytes[512];
std::size_t restoreLength = 0;
// Lock-free atomics are safe in handlers, and exchange loses no signal.
std::atomic<int> screenTaken{0};
std::atomic<int> keyboardProtocolOnNow{0};
std::atomic<int> resizedFlag{0}, interruptedFlag{0}, stopFlag{0}, continuedFlag{0}, terminatingFlag{0};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS};
constexpr int flaggedSignals[] = {SIGWINCH, SIGINT, SIGTSTP, SIGCONT, SIGTERM, SIGHUP, SIGQUIT};

void writeAll(int descriptor, const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(descriptor, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}
void writeAll(std::string_view bytes) { writeAll(STDOUT_FILENO, bytes.data(), bytes.size()); }

// Only async-signal-safe calls: the handlers use it.
void restoreInHandler() {
    if (screenTaken.exchange(0) == 0) return;
    if (keyboardProtocolOnNow) writeAll(STDOUT_FILENO, keyboardProtocolOff.data(), keyboardProtocolOff.size());
    writeAll(STDOUT_FILENO, restoreBytes, restoreLength);
    if (modesSaved) tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
}

void appendRestore(std::string_view bytes) {
    if (restoreLength + bytes.size() > sizeof restoreBytes) return;
    std::memcpy(restoreBytes + restoreLength, bytes.data(), bytes.size());
    restoreLength += bytes.size();
}

void appendCapability(const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    if (value != nullptr && value != reinterpret_cast<char*>(-1)) appendRestore(value);
}

void onCrash(int signal) {
    restoreInHandler();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void onFlagged(int signal) {
    const int saved = errno;
    switch (signal) {
        case SIGWINCH: resizedFlag = 1; break;
        case SIGINT: interruptedFlag = 1; break;
        case SIGTSTP: stopFlag = 1; break;
        case SIGCONT: continuedFlag = 1; break;
        default:
            // A second one while the first waits for the loop: do not wait again.
            if (terminatingFlag.exchange(signal) != 0) onCrash(signal);
            break;
    }
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

void install(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
}

bool utf8Locale() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

void uninstallHandlers() {
    for (const int signal : flaggedSignals) install(signal, SIG_DFL, 0);
    for (const int signal : crashSignals) install(signal, SIG_DFL, 0);
}

SCREEN* screen = nullptr;
}  // namespace

TerminalSession::TerminalSession() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        throw std::runtime_error("the terminal front end needs a terminal on standard input and output");
    // Every text is Japanese: without a UTF-8 locale nothing could be read.
    std::setlocale(LC_ALL, "");
    if (!utf8Locale()) std::setlocale(LC_CTYPE, "C.UTF-8");

    if (tcgetattr(STDIN_FILENO, &savedModes) == 0) modesSaved = true;
    if (pipe(signalPipe) != 0) throw std::runtime_error("no pipe for signals");
    for (const int end : signalPipe) {
        fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
        fcntl(end, F_SETFD, FD_CLOEXEC);
    }
    // Ours come first, so that ncurses installs none of its own.
    for (const int signal : flaggedSignals) install(signal, onFlagged, SA_RESTART);
    for (const int signal : crashSignals) install(signal, onCrash, SA_RESETHAND | SA_NODEFER);

    screen = newterm(nullptr, stdout, stdin);
    if (screen == nullptr) {
        uninstallHandlers();
        throw std::runtime_error("this terminal type is unknown (TERM)");
    }
    set_term(screen);
    const char* moveCursor = tigetstr(const_cast<char*>("cup"));
    if (moveCursor == nullptr || moveCursor == reinterpret_cast<char*>(-1)) {
        endwin();
        delscreen(screen);
        screen = nullptr;
        uninstallHandlers();
        throw std::runtime_error("this terminal cannot move its cursor (TERM): use another terminal or --ui headless");
    }
    raw();
    noecho();
    nonl();
    typeahead(-1);  // input is ours to read; never cut a refresh short for it
    curs_set(0);
    leaveok(stdscr, TRUE);

    appendRestore(modesOff);
    appendCapability("sgr0");
    appendCapability("cnorm");
    appendCapability("rmcup");
    taken_ = true;
    screenTaken = 1;
    writeModes();
}

TerminalSession::~TerminalSession() {
    giveBack();
    if (screen != nullptr) {
        delscreen(screen);
        screen = nullptr;
    }
    uninstallHandlers();
}

int TerminalSession::inputDescriptor() const { return STDIN_FILENO; }
int TerminalSession::signalDescriptor() const { return signalPipe[0]; }

PendingSignals TerminalSession::takeSignals() {
    char drained[64];
    while (::read(signalPipe[0], drained, sizeof drained) > 0) {
    }
    PendingSignals pending;
    pending.resized = resizedFlag.exchange(0) != 0;
    pending.interrupted = interruptedFlag.exchange(0) != 0;
    pending.stopAsked = stopFlag.exchange(0) != 0;
    pending.continued = continuedFlag.exchange(0) != 0;
    pending.terminating = terminatingFlag.load();
    return pending;
}

void TerminalSession::askForKeyboardProtocol() { writeAll(keyboardProtocolQuery); }

void TerminalSession::enableKeyboardProtocol() {
    if (keyboardProtocolOnNow.exchange(1)) return;
    if (taken_) writeAll(keyboardProtocolOn);
}

void TerminalSession::disableKeyboardProtocol() {
    if (!keyboardProtocolOnNow.exchange(0)) return;
    if (taken_) writeAll(keyboardProtocolOff);
}

void TerminalSession::writeModes() {
    writeAll(modesOn);
    if (keyboardProtocolOnNow) writeAll(keyboardProtocolOn);
}

void TerminalSession::updateSize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resizeterm(size.ws_row, size.ws_col);
    clearok(curscr, TRUE);
}

void TerminalSession::giveBack() {
    if (!taken_) return;
    taken_ = false;
    screenTaken = 0;
    if (keyboardProtocolOnNow) writeAll(keyboardProtocolOff);
    writeAll(modesOff);
    curs_set(1);
    endwin();
    if (modesSaved) tcsetattr(STDIN_FILENO, TCSADRAIN, &savedModes);
}

void TerminalSession::takeBack() {
    if (taken_) {
        clearok(curscr, TRUE);
        return;
    }
    reset_prog_mode();
    curs_set(0);
    refresh();
    taken_ = true;
    screenTaken = 1;
    writeModes();
    updateSize();  // the size may have changed while we were away
}

void TerminalSession::suspend() {
    giveBack();
    install(SIGTSTP, SIG_DFL, 0);
    // The whole process group stops, as with the Ctrl-Z of a cooked
    // terminal, so that a shell or script waiting on us sees the stop.
    kill(0, SIGTSTP);  // stops here until SIGCONT
    install(SIGTSTP, onFlagged, SA_RESTART);
    takeBack();
}

void TerminalSession::dieOf(int signal) {
    giveBack();
    install(signal, SIG_DFL, 0);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal);
    std::_Exit(128 + signal);  // SIGQUIT's core dump may be off; end all the same
}

}  // namespace yubisaki::terminal
