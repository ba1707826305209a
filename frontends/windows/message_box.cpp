// message_box.cpp: a thread's CBT hook around MessageBoxW sets the button texts and moves the box.
#include "frontends/windows/message_box.h"

#include <cwchar>

#include "frontends/windows/screen_geometry.h"

namespace yubisaki {

namespace {
// The box being opened on this thread: the hook has no other way to learn it.
struct PendingBox {
    HHOOK hook = nullptr;
    HWND owner = nullptr;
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

void prepare(HWND box) {
    // A button the box does not have is left alone (SetDlgItemTextW fails quietly).
    SetDlgItemTextW(box, IDOK, L"OK");
    SetDlgItemTextW(box, IDYES, L"はい");
    SetDlgItemTextW(box, IDNO, L"いいえ");
    RECT boxRect{};
    if (!GetWindowRect(box, &boxRect)) return;
    const PixelRect work = workAreaOf(pending.owner ? pending.owner : box);
    if (work.width <= 0 || work.height <= 0) return;
    RECT barRect{};
    const PixelRect placed = pending.owner && GetWindowRect(pending.owner, &barRect)
                                 ? placedClearOf(pixelRect(boxRect), pixelRect(barRect), work)
                                 : keptOnScreen(pixelRect(boxRect), work);
    SetWindowPos(box, nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK boxHook(int code, WPARAM wParam, LPARAM lParam) {
    const HHOOK hook = pending.hook;
    if (code == HCBT_ACTIVATE && isDialog(reinterpret_cast<HWND>(wParam))) {
        prepare(reinterpret_cast<HWND>(wParam));
        // Once is enough: the box is activated again whenever focus comes back to it.
        UnhookWindowsHookEx(hook);
        pending.hook = nullptr;
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}
}  // namespace

int japaneseMessageBox(HWND owner, const wchar_t* text, const wchar_t* title, UINT type) {
    pending.owner = owner;
    pending.hook = SetWindowsHookExW(WH_CBT, &boxHook, nullptr, GetCurrentThreadId());
    // Without the hook the box still opens, in the system's language.
    const int answer = MessageBoxW(owner, text, title, type);
    if (pending.hook) UnhookWindowsHookEx(pending.hook);
    pending = {};
    return answer;
}

}  // namespace yubisaki
