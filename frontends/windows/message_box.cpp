// message_box.cpp: a thread's CBT hook around MessageBoxW catches the box; once the box has laid itself out, its button texts, font and place are set.
#include "frontends/windows/message_box.h"

#include <cwchar>

#include "core/localized.h"
#include "core/wide_text.h"
#include "frontends/windows/box_font.h"
#include "frontends/windows/screen_geometry.h"

namespace yubisaki {

namespace {
constexpr UINT_PTR closeTimerId = 1;

// The box being opened on this thread: the hook has no other way to learn it.
struct PendingBox {
    HHOOK hook = nullptr;
    HWND owner = nullptr;
    WNDPROC boxProcedure = nullptr;  // the box's own, called before ours
    HFONT font = nullptr;            // given to the box when its own lacks the glyphs; deleted after it
    std::optional<int> closeAfterMs;
};
thread_local PendingBox pending;

PixelRect pixelRect(const RECT& rect) { return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}; }

PixelRect workAreaOf(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) return {};
    return pixelRect(monitor.rcWork);
}

bool isDialog(HWND window) {
    wchar_t name[16]{};
    return GetClassNameW(window, name, 16) > 0 && std::wcscmp(name, L"#32770") == 0;
}

// A box that closes itself is answered as if its default button were pressed.
void CALLBACK closeBox(HWND box, UINT, UINT_PTR id, DWORD) {
    KillTimer(box, id);
    const int button = GetDlgItem(box, IDYES) ? IDYES : IDOK;
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
}

void prepare(HWND box) {
    // A button the box does not have is left alone (SetDlgItemTextW fails quietly).
    SetDlgItemTextW(box, IDOK, L"OK");
    SetDlgItemTextW(box, IDYES, wideFromUtf8(localized("はい")).c_str());
    SetDlgItemTextW(box, IDNO, wideFromUtf8(localized("いいえ")).c_str());
    if (pending.closeAfterMs) SetTimer(box, closeTimerId, static_cast<UINT>(*pending.closeAfterMs), &closeBox);
    const PixelRect work = workAreaOf(pending.owner ? pending.owner : box);
    if (work.width <= 0 || work.height <= 0) return;
    pending.font = fitBox(box, work.width);
    RECT boxRect{};
    if (!GetWindowRect(box, &boxRect)) return;
    RECT barRect{};
    const PixelRect placed = pending.owner && GetWindowRect(pending.owner, &barRect)
                                 ? placedClearOf(pixelRect(boxRect), pixelRect(barRect), work)
                                 : keptOnScreen(pixelRect(boxRect), work);
    SetWindowPos(box, nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The box's window procedure for as long as it takes to initialise: the
// box fills in its text and lays itself out in WM_INITDIALOG, and may be
// shown and activated before that.
LRESULT CALLBACK initialisingBox(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC own = pending.boxProcedure;
    const LRESULT result = CallWindowProcW(own, box, message, wParam, lParam);
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
        prepare(box);
        reportBoxForTests(box);
    }
    return result;
}

LRESULT CALLBACK boxHook(int code, WPARAM wParam, LPARAM lParam) {
    const HHOOK hook = pending.hook;
    const auto window = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_CREATEWND && isDialog(window)) {
        pending.boxProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&initialisingBox)));
        // Once is enough: the box is the first dialog of the call.
        UnhookWindowsHookEx(hook);
        pending.hook = nullptr;
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}
}  // namespace

int japaneseMessageBox(HWND owner, const wchar_t* text, const wchar_t* title, UINT type,
                       std::optional<int> closeAfterMs) {
    pending.owner = owner;
    pending.closeAfterMs = closeAfterMs;
    pending.hook = SetWindowsHookExW(WH_CBT, &boxHook, nullptr, GetCurrentThreadId());
    // Without the hook the box still opens, in the system's language.
    const int answer = MessageBoxW(owner, text, title, type);
    if (pending.hook) UnhookWindowsHookEx(pending.hook);
    if (pending.font) DeleteObject(pending.font);
    pending = {};
    return answer;
}

}  // namespace yubisaki
