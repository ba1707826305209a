// win32_platform.cpp: window class, message loop, keys, boxes and the tick clock on Win32.
#include "frontends/windows/win32_platform.h"
#include "frontends/windows/run_windows.h"

#include <mmsystem.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/localized.h"
#include "core/monotonic_clock.h"
#include "frontends/windows/caption_width.h"
#include "frontends/windows/message_box.h"
#include "core/wide_text.h"
#include "shell/game_table.h"

namespace yubisaki {

namespace {
constexpr wchar_t className[] = L"YubisakiTitleBarWindow";
constexpr DWORD windowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;  // fixed single border, close box only
constexpr DWORD windowExStyle = 0;
constexpr UINT_PTR clockTimerId = 1;
constexpr UINT_PTR replayTimerId = 2;     // the next step of a replay is due
constexpr UINT_PTR replayEndTimerId = 3;  // a played-out replay's last caption has shown long enough
constexpr int iconResource = 1;           // see yubisaki.rc

bool isKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

bool keyIsDown(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

// Bit 30 of a key down's lParam: the key was down already (an auto-repeat).
bool isRepeat(LPARAM lParam) { return (lParam & (LPARAM{1} << 30)) != 0; }

int currentShiftState() { return shiftState(keyIsDown(VK_SHIFT), keyIsDown(VK_CONTROL), keyIsDown(VK_MENU)); }

// The key of a key message: the layout's, or Z, X, C by their US place.
Key keyOf(WPARAM wParam, LPARAM lParam) {
    return keyOfKeyMessage(static_cast<int>(wParam), static_cast<std::uint32_t>(lParam), currentShiftState());
}

// Window managers (Wine's hosts among them) put a name of their own in an
// empty caption; a blank shows as empty.
constexpr wchar_t blankCaption[] = L" ";

std::wstring shownCaption(std::string_view text) { return text.empty() ? blankCaption : wideFromUtf8(text); }

// The work area of the monitor that holds most of `rect`.
PixelRect workAreaAt(PixelRect rect) {
    const RECT wanted{rect.left, rect.top, rect.left + rect.width, rect.top + rect.height};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &monitor)) return rect;
    const RECT& work = monitor.rcWork;
    return {work.left, work.top, work.right - work.left, work.bottom - work.top};
}
}  // namespace

void tellInABox(const WindowsNotice& notice) {
    japaneseMessageBox(nullptr, wideFromUtf8(notice.text).c_str(), wideFromUtf8(notice.title).c_str(),
                       MB_OK | MB_ICONINFORMATION);
}

int runWindows(const FrontEndOptions& options, const std::optional<WindowsNotice>& notice) {
    Win32Platform platform(options);
    return platform.run(std::nullopt, notice);
}

int runWindowsReplay(const FrontEndOptions& options, std::string_view script) {
    Win32Platform platform(options);
    return platform.run(script);
}

Win32Platform::Win32Platform(const FrontEndOptions& options)
    : instance_(GetModuleHandleW(nullptr)),
      pump_(
          monotonicMilliseconds, [this](std::optional<std::int64_t> delayMs) { wakeIn(delayMs); },
          [this](WindowId window) { program_.tick(window); }),
      random_(options.seed),
      program_(*this, options.program) {
    icon_ = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(iconResource), IMAGE_ICON,
                                          GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    smallIcon_ = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(iconResource), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    classRegistered_ = registerClass();
    if (classRegistered_)
        clockWindow_ = CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance_, this);
}

Win32Platform::~Win32Platform() {
    if (highResolutionTimer_) timeEndPeriod(1);
    for (HWND& hwnd : windows_)
        if (hwnd) DestroyWindow(std::exchange(hwnd, nullptr));
    if (clockWindow_) DestroyWindow(clockWindow_);
    if (classRegistered_) UnregisterClassW(className, instance_);
    if (icon_) DestroyIcon(icon_);
    if (smallIcon_) DestroyIcon(smallIcon_);
}

bool Win32Platform::registerClass() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Win32Platform::windowProcedure;
    windowClass.hInstance = instance_;
    windowClass.hIcon = icon_;
    windowClass.hIconSm = smallIcon_;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = className;
    return RegisterClassExW(&windowClass) != 0;
}

int Win32Platform::run(std::optional<std::string_view> replayScript, const std::optional<WindowsNotice>& notice) {
    if (!classRegistered_ || !clockWindow_) {
        japaneseMessageBox(nullptr, wideFromUtf8(localized("ウィンドウを作れませんでした。")).c_str(),
                           wideFromUtf8(localized(programTitle)).c_str(), MB_OK | MB_ICONERROR);
        return 1;
    }
    // One-millisecond timer resolution, so a 50 ms pitch is not rounded to
    // the 15.6 ms system tick; the deadlines keep the average exact anyway.
    highResolutionTimer_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    if (replayScript) pump_.hold();  // for good: the driver delivers the ticks
    program_.start();
    // For the tests: every game's widest captions, measured as its bar is
    // sized for them, in the room of a bar no wider than the screen.
    const int screenWidth = workAreaAt({0, 0, 1, 1}).width;
    for (int game = 1; game <= gameCount && captionReportAsked(); ++game)
        for (const std::string& caption : program_.window(program_.familyWindow(game)).widestCaptions(game)) {
            const std::wstring shown = shownCaption(caption);
            reportCaptionForTests(L"game " + std::to_wstring(game), shown,
                                  std::min(widthForCaption(shown), screenWidth));
        }
    // In a box like every other, over the menu: the box routine gives it a font with its glyphs.
    if (notice) messageBox(notice->text, notice->title, Buttons::Ok);
    if (replayScript) {
        replay_ = std::make_unique<ReplayDriver>(program_, *replayScript, monotonicMilliseconds);
        replayStep();
    }
    MSG message;
    while (!program_.ended() && !quitting_) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0 || got == -1) break;  // WM_QUIT, or a failure that would repeat forever
        if (!admit(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

bool Win32Platform::admit(const MSG& message) {
    if (!isKeyMessage(message.message) || !windowOf(message.hwnd)) return true;
    // Windows sends a key that a box took its auto-repeats and its release
    // once the box is gone; they are the box's. A dropped key down is not
    // translated either: it types no character.
    const int code = *keyOf(message.wParam, message.lParam).code;
    if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN)
        return !isRepeat(message.lParam) || program_.keyHeld(code);
    return program_.keyHeld(code);
}

LRESULT CALLBACK Win32Platform::windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Platform*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    return self->handle(hwnd, message, wParam, lParam);
}

LRESULT Win32Platform::handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd == clockWindow_) {
        if (message == WM_TIMER && wParam == clockTimerId) {
            clockTimer();
            return 0;
        }
        if (message == WM_TIMER && wParam == replayTimerId) {
            replayStep();
            return 0;
        }
        if (message == WM_TIMER && wParam == replayEndTimerId) {
            KillTimer(clockWindow_, replayEndTimerId);
            if (!quitting_) quit();
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    switch (message) {
        case WM_GETMINMAXINFO: {
            // Let the window shrink to its caption bar: the default minimum
            // tracking size is taller than a caption.
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize.y = frameHeight();
            return 0;
        }
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_CHAR: {
            if (const auto window = windowOf(hwnd)) keyMessage(*window, message, wParam, lParam);
            // System keys go on to the system, so Alt+F4 and Alt+Space work.
            if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) break;
            return 0;
        }
        case WM_CLOSE:
            // The program decides whether and how the window closes.
            if (replay_) {
                if (openBoxes_ == 0 && !quitting_) quit();  // a replay's close box ends it
            } else if (const auto window = windowOf(hwnd); window && openBoxes_ == 0) {
                program_.closeBox(*window);
            }
            return 0;
        default:
            break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Win32Platform::keyMessage(WindowId window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A box's own modal loop dispatches straight to us: whatever comes then
    // is the box's, and nothing is kept for later.
    if (openBoxes_ > 0 || quitting_) return;
    if (replay_) {
        // The only key of a replay: Esc ends it.
        if (message == WM_KEYDOWN && wParam == VK_ESCAPE) quit();
        return;
    }
    // The character comes apart, as WM_CHAR.
    const Key key = keyOf(wParam, lParam);
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            program_.keyGoesDown(window, key, isRepeat(lParam));
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            program_.keyGoesUp(window, key);
            break;
        case WM_CHAR:
            if (const auto character = characters_.feed(static_cast<std::uint16_t>(wParam)))
                program_.keyPress(window, static_cast<int>(characterOfCharMessage(
                                              *character, static_cast<std::uint32_t>(lParam), currentShiftState())));
            break;
        default:
            break;
    }
}

std::optional<WindowId> Win32Platform::windowOf(HWND hwnd) const {
    if (!hwnd) return std::nullopt;
    for (std::size_t index = 0; index < windows_.size(); ++index)
        if (windows_[WindowId(index)] == hwnd) return WindowId(index);
    return std::nullopt;
}

HWND Win32Platform::ensureWindow(WindowId window) {
    HWND& hwnd = windows_[window];
    if (hwnd || quitting_ || !classRegistered_) return hwnd;
    hwnd = CreateWindowExW(windowExStyle, className, blankCaption, windowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance_, this);
    captions_[window] = blankCaption;
    return hwnd;
}

int Win32Platform::frameHeight() const {
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, windowStyle, FALSE, windowExStyle);
    return frame.bottom - frame.top;
}

void Win32Platform::setCaption(WindowId window, std::string_view text) {
    HWND hwnd = ensureWindow(window);
    if (!hwnd) return;
    std::wstring wide = shownCaption(text);
    std::wstring& shown = captions_[window];
    if (wide == shown) return;  // the menu sets its caption on every tick; spare the redraw
    SetWindowTextW(hwnd, wide.c_str());
    shown = std::move(wide);
    fitToCaption(window);
    reportCaptionForTests(hwnd, L"shown", shown);
}

void Win32Platform::fitToCaption(WindowId window) {
    HWND hwnd = windows_[window];
    RECT outer{};
    if (!hwnd || !GetWindowRect(hwnd, &outer)) return;
    PixelRect rect{outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top};
    rect.width = std::max(rect.width, widthForCaption(captions_[window]));
    moveOnScreen(hwnd, rect);
}

void Win32Platform::moveOnScreen(HWND hwnd, PixelRect rect) {
    const PixelRect kept = keptOnScreen(rect, workAreaAt(rect));
    RECT outer{};
    if (GetWindowRect(hwnd, &outer) && outer.left == kept.left && outer.top == kept.top &&
        outer.right - outer.left == kept.width && outer.bottom - outer.top == kept.height)
        return;
    SetWindowPos(hwnd, nullptr, kept.left, kept.top, kept.width, kept.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Platform::showWindow(WindowId window) {
    HWND hwnd = ensureWindow(window);
    if (!hwnd) return;
    // A game's bar is as wide as the widest caption its game shows from the
    // start, so that it never widens in play, and shows the game's title
    // until its first caption (behind the rules box).
    const int game = program_.m1().GameNo;
    if (window != menuWindow && isGameNumber(game) && captions_[window] == blankCaption) {
        RECT outer{};
        if (GetWindowRect(hwnd, &outer)) {
            PixelRect rect{outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top};
            const std::vector<std::string> widest = program_.window(window).widestCaptions(game);
            for (const std::string& caption : widest)
                rect.width = std::max(rect.width, widthForCaption(shownCaption(caption)));
            moveOnScreen(hwnd, rect);
            for (const std::string& caption : widest) reportCaptionForTests(hwnd, L"bar", shownCaption(caption));
        }
        SetWindowTextW(hwnd, wideFromUtf8(localized(gameOf(game).catalogue.title)).c_str());
    }
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
}

void Win32Platform::hideWindow(WindowId window) {
    if (HWND hwnd = windows_[window]) ShowWindow(hwnd, SW_HIDE);
}

void Win32Platform::closeWindow(WindowId window) {
    if (HWND hwnd = std::exchange(windows_[window], nullptr)) DestroyWindow(hwnd);
    captions_[window] = blankCaption;
}

void Win32Platform::setGeometry(WindowId window, Geometry twips) {
    HWND hwnd = ensureWindow(window);
    if (!hwnd) return;
    HDC screen = GetDC(nullptr);
    const int dotsPerInch = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    PixelRect rect = outerRect(twips, dotsPerInch > 0 ? dotsPerInch : 96, frameHeight());
    // Never narrower than the system says, wider where the caption needs it.
    rect.width = std::max(rect.width, widthForCaption(captions_[window]));
    moveOnScreen(hwnd, rect);
}

void Win32Platform::setTimer(WindowId window, int intervalMs) { pump_.setTimer(window, intervalMs); }

void Win32Platform::clockTimer() {
    // The timer is one-shot: the pump arms each wake-up for the next deadline.
    KillTimer(clockWindow_, clockTimerId);
    clockArmed_ = false;
    pump_.deliverDue();
}

void Win32Platform::replayStep() {
    KillTimer(clockWindow_, replayTimerId);
    // A step may open a box, whose modal loop dispatches our timers: the
    // driver goes on where it was once the box is gone.
    if (advancing_ || quitting_ || !replay_) return;
    advancing_ = true;
    const auto due = replay_->advance();
    advancing_ = false;
    if (quitting_ || program_.ended()) return;
    if (due) {
        const auto milliseconds =
            static_cast<UINT>(std::clamp<std::int64_t>(*due - monotonicMilliseconds(), USER_TIMER_MINIMUM, 0x7FFFFFFF));
        SetTimer(clockWindow_, replayTimerId, milliseconds, nullptr);
        return;
    }
    // Played out: the last caption stays a moment before the program ends.
    SetTimer(clockWindow_, replayEndTimerId, replayBoxShowMs, nullptr);
}

void Win32Platform::wakeIn(std::optional<std::int64_t> delay) {
    if (!clockWindow_) return;
    if (!delay) {
        if (clockArmed_) KillTimer(clockWindow_, clockTimerId);
        clockArmed_ = false;
        return;
    }
    // SetTimer raises anything shorter to USER_TIMER_MINIMUM; re-setting
    // the same id replaces the pending wake-up.
    const auto milliseconds = static_cast<UINT>(std::clamp<std::int64_t>(*delay, USER_TIMER_MINIMUM, 0x7FFFFFFF));
    clockArmed_ = SetTimer(clockWindow_, clockTimerId, milliseconds, nullptr) != 0;
}

HWND Win32Platform::boxOwner() const {
    const auto active = program_.activeWindow();
    return active ? windows_[*active] : nullptr;
}

int Win32Platform::messageBox(std::string_view text, std::optional<std::string_view> title, Buttons buttons) {
    ++openBoxes_;
    pump_.hold();
    const std::wstring wideText = wideFromUtf8(text);
    const std::wstring wideTitle = wideFromUtf8(title ? std::string(*title) : localized(programTitle));
    HWND owner = boxOwner();
    UINT type = buttons == Buttons::Ok ? MB_OK : MB_YESNO | MB_ICONQUESTION;
    // The owner is disabled while the box is open; with none, every window
    // of ours is.
    type |= owner ? MB_APPLMODAL : MB_TASKMODAL;
    type |= MB_SETFOREGROUND;
    // A replay's boxes close themselves; the recorded answer overrides theirs.
    const int answer = japaneseMessageBox(owner, wideText.c_str(), wideTitle.c_str(), type,
                                          replay_ ? std::optional<int>(replayBoxShowMs) : std::nullopt);
    --openBoxes_;
    pump_.release();  // the ticks that fell due while the box was open are dropped
    if (buttons == Buttons::Ok) return answerOk;
    // A box that could not be shown is not a Yes.
    return answer == IDYES ? answerYes : answerNo;
}

void Win32Platform::reseedRandomFromClock() { random_.reseed(seedFromClock()); }

void Win32Platform::quit() {
    // All windows go at once; no handler of the program runs for them.
    quitting_ = true;
    pump_.stop();
    for (HWND& hwnd : windows_)
        if (hwnd) DestroyWindow(std::exchange(hwnd, nullptr));
    PostQuitMessage(0);
}

}  // namespace yubisaki
