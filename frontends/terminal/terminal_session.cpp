// terminal_session.cpp: terminal modes, the alternate screen and the signals that must give them back.
#include "frontends/terminal/terminal_session.h"

#include "core/localized.h"

#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

namespace yubisaki::terminal {

namespace {
// Mouse clicks (with SGR positions), bracketed paste, the keypad in application mode.
constexpr std::string_view modesOn = "\x1b[?1000h\x1b[?1006h\x1b[?2004h\x1b=";
constexpr std::string_view modesOff = "\x1b[?2004l\x1b[?1006l\x1b[?1000l\x1b>";
// Disambiguate, report event types, alternate keys, all keys as escapes, text.
constexpr std::string_view keyboardProtocolOn = "\x1b[>31u";
constexpr std::string_view keyboardProtocolOff = "\x1b[<u";
// "×" on the second row, then where the cursor ended (the second row, so
// that the answer cannot be mistaken for a modified F3); whether
// synchronized output is known; the kitty protocol; device attributes last.
constexpr std::string_view terminalQuestions = "\x1b[2;1H\xc3\x97\x1b[6n\x1b[?2026$p\x1b[?u\x1b[c";
constexpr std::string_view keyboardProtocolQuery = "\x1b[?u\x1b[c";
constexpr std::string_view frameStart = "\x1b[?2026h", frameEnd = "\x1b[?2026l";
constexpr std::string_view parkCursor = "\x1b[H";  // the top left cell

// What the signal handlers use: plain data, set up before they are installed.
termios savedModes{};
bool modesSaved = false;
int signalPipe[2] = {-1, -1};
char restoreBytes[512];
std::size_t restoreLength = 0;
// Lock-free atomics are safe in handlers, and exchange loses no signal.
std::atomic<int> screenTaken{0};
std::atomic<int> keyboardProtocolOnNow{0};
std::atomic<int> resizedFlag{0}, stopFlag{0}, continuedFlag{0}, terminatingFlag{0};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS};
constexpr int flaggedSignals[] = {SIGWINCH, SIGINT, SIGTSTP, SIGCONT, SIGTERM, SIGHUP, SIGQUIT};
// The handlers found at start (a sanitizer's, say), which a crash is handed on to.
struct sigaction previousCrashActions[std::size(crashSignals)];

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

const char* capability(const char* name) {
    const char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return nullptr;
    return value;
}

void appendCapability(const char* name) {
    if (const char* value = capability(name)) appendRestore(value);
}

void onCrash(int signal, siginfo_t* info, void*) {
    restoreInHandler();
    // The handler that was there before gets the signal: a fault from the
    // processor comes again as soon as this returns, with its own address,
    // so a sanitizer reports it as it would have; one sent is sent again.
    for (std::size_t at = 0; at < std::size(crashSignals); ++at)
        if (crashSignals[at] == signal) sigaction(signal, &previousCrashActions[at], nullptr);
    if (info == nullptr || info->si_code <= 0 || signal == SIGABRT) raise(signal);
}

void onFlagged(int signal) {
    const int saved = errno;
    switch (signal) {
        case SIGWINCH:
            resizedFlag = 1;
            break;
        case SIGTSTP:
            stopFlag = 1;
            break;
        case SIGCONT:
            continuedFlag = 1;
            break;
        default:
            // A second one while the first waits for the loop: do not wait again.
            if (terminatingFlag.exchange(signal) != 0) {
                restoreInHandler();
                std::signal(signal, SIG_DFL);
                raise(signal);
            }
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

void installCrashHandlers() {
    for (std::size_t at = 0; at < std::size(crashSignals); ++at) {
        struct sigaction action {};
        action.sa_sigaction = onCrash;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigaction(crashSignals[at], &action, &previousCrashActions[at]);
    }
}

void uninstallHandlers() {
    for (const int signal : flaggedSignals) install(signal, SIG_DFL, 0);
    for (std::size_t at = 0; at < std::size(crashSignals); ++at)
        sigaction(crashSignals[at], &previousCrashActions[at], nullptr);
}

bool utf8Locale() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

bool noColorAsked() {
    const char* value = std::getenv("NO_COLOR");
    return value != nullptr && *value != '\0';
}

// Input as it is typed: no echo, no line editing, no signals from keys
// (Ctrl-C and Ctrl-Z arrive as bytes), no flow control, CR kept as CR.
termios rawModes(termios modes) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
    modes.c_cflag |= CS8;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}
}  // namespace

TerminalSession::TerminalSession() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        throw std::runtime_error(
            localized("端末の画面が必要です（標準入力と標準出力が端末ではありません）。--ui headless も使えます"));
    // Every text is Japanese: a terminal that is not told UTF-8 would show
    // garbage, so say so in words that any character set can show.
    // Only the character set: numbers keep the C locale's period, which the
    // recorded replays and every number text rely on.
    std::setlocale(LC_CTYPE, "");
    if (!utf8Locale())
        throw std::runtime_error(
            "文字コードが UTF-8 ではありません。LANG=C.UTF-8 などで起動してください。\n"
            "The locale's character set is not UTF-8 (LANG, LC_ALL): start it with LANG=C.UTF-8, "
            "in a terminal set to UTF-8.");

    int failure = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &failure) != OK)
        throw std::runtime_error(
            localized("この端末の種類がわかりません（TERM）。別の端末か --ui headless を使ってください"));
    if (capability("cup") == nullptr) {
        del_curterm(cur_term);
        throw std::runtime_error(
            localized("この端末はカーソルを動かせません（TERM）。別の端末か --ui headless を使ってください"));
    }
    colour_ = tigetnum(const_cast<char*>("colors")) >= 8 && !noColorAsked();

    if (tcgetattr(STDIN_FILENO, &savedModes) == 0) modesSaved = true;
    if (pipe(signalPipe) != 0) throw std::runtime_error(localized("シグナルを受け取るパイプを作れませんでした"));
    for (const int end : signalPipe) {
        fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
        fcntl(end, F_SETFD, FD_CLOEXEC);
    }
    for (const int signal : flaggedSignals) install(signal, onFlagged, SA_RESTART);
    installCrashHandlers();

    restoreLength = 0;
    appendRestore(modesOff);
    appendRestore("\x1b[0m");
    appendCapability("cnorm");
    appendCapability("rmcup");
    takeBack();
}

TerminalSession::~TerminalSession() {
    giveBack();
    uninstallHandlers();
    if (cur_term != nullptr) del_curterm(cur_term);
}

int TerminalSession::inputDescriptor() const { return STDIN_FILENO; }
int TerminalSession::signalDescriptor() const { return signalPipe[0]; }

PendingSignals TerminalSession::takeSignals() {
    char drained[64];
    while (::read(signalPipe[0], drained, sizeof drained) > 0) {}
    PendingSignals pending;
    pending.resized = resizedFlag.exchange(0) != 0;
    pending.stopAsked = stopFlag.exchange(0) != 0;
    pending.continued = continuedFlag.exchange(0) != 0;
    pending.terminating = terminatingFlag.load();
    return pending;
}

void TerminalSession::askAboutTerminal() { writeAll(terminalQuestions); }
void TerminalSession::askForKeyboardProtocol() { writeAll(keyboardProtocolQuery); }

void TerminalSession::enableKeyboardProtocol() {
    if (keyboardProtocolOnNow.exchange(1)) return;
    if (taken_) writeAll(keyboardProtocolOn);
}

void TerminalSession::disableKeyboardProtocol() {
    if (!keyboardProtocolOnNow.exchange(0)) return;
    if (taken_) writeAll(keyboardProtocolOff);
}

std::pair<int, int> TerminalSession::size() const {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return {0, 0};
    return {size.ws_row, size.ws_col};
}

void TerminalSession::writeFrame(std::string_view bytes) {
    if (bytes.empty() || !taken_) return;
    std::string whole;
    whole.reserve(bytes.size() + frameStart.size() + frameEnd.size() + parkCursor.size());
    if (synchronized_) whole.append(frameStart);
    whole.append(bytes);
    // A terminal that cannot hide the cursor (vt100) would show it after
    // the last cell drawn, in a caption or a box: it waits in the corner,
    // which the layout leaves blank.
    if (capability("civis") == nullptr) whole.append(parkCursor);
    if (synchronized_) whole.append(frameEnd);
    writeAll(whole);
}

void TerminalSession::writeModes() {
    std::string modes;
    if (const char* alternate = capability("smcup")) modes += alternate;
    if (const char* hidden = capability("civis")) modes += hidden;
    modes += modesOn;
    if (keyboardProtocolOnNow) modes += keyboardProtocolOn;
    writeAll(modes);
}

void TerminalSession::giveBack() {
    if (!taken_) return;
    taken_ = false;
    screenTaken = 0;
    if (keyboardProtocolOnNow) writeAll(keyboardProtocolOff);
    writeAll(std::string_view(restoreBytes, restoreLength));
    if (modesSaved) tcsetattr(STDIN_FILENO, TCSADRAIN, &savedModes);
}

void TerminalSession::takeBack() {
    if (taken_) return;
    if (modesSaved) {
        const termios raw = rawModes(savedModes);
        tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
    }
    taken_ = true;
    screenTaken = 1;
    writeModes();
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
    raise(signal);
    std::_Exit(128 + signal);  // SIGQUIT's core dump may be off; end all the same
}

}  // namespace yubisaki::terminal
