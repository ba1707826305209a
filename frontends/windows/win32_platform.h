// win32_platform.h: the seven windows as Win32 top-level windows, with MessageBoxW and SetTimer.
#pragma once

#include "frontends/windows/run_windows.h"

#include "core/windows_api.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <string>

#include "core/per_window.h"
#include "core/platform.h"
#include "core/random_source.h"
#include "core/tick_pump.h"
#include "shell/front_end.h"
#include "frontends/windows/input_rules.h"
#include "frontends/windows/screen_geometry.h"
#include "shell/program.h"
#include "shell/replay.h"

namespace yubisaki {

class Win32Platform final : public Platform {
public:
    explicit Win32Platform(const FrontEndOptions& options);
    ~Win32Platform() override;
    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;

    // Runs the program to its end; returns the exit status. With a replay
    // script, plays it: the player's keys reach no window.
    int run(std::optional<std::string_view> replayScript = std::nullopt,
            const std::optional<WindowsNotice>& notice = std::nullopt);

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

private:
    static LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool registerClass();
    HWND ensureWindow(WindowId window);
    std::optional<WindowId> windowOf(HWND hwnd) const;
    // Filters key messages before they are translated and dispatched.
    bool admit(const MSG& message);
    void keyMessage(WindowId window, UINT message, WPARAM wParam, LPARAM lParam);
    void clockTimer();
    void wakeIn(std::optional<std::int64_t> delayMs);
    void replayStep();
    HWND boxOwner() const;
    int frameHeight() const;
    // Widens the window where its caption would not show whole in the
    // caption font, and keeps it on the monitor it is on.
    void fitToCaption(WindowId window);
    void moveOnScreen(HWND hwnd, PixelRect rect);

    HINSTANCE instance_;
    HICON icon_ = nullptr;
    HICON smallIcon_ = nullptr;
    bool classRegistered_ = false;
    HWND clockWindow_ = nullptr;  // message-only window that receives the tick timer
    PerWindow<HWND> windows_;     // null until the window is first shown, captioned or placed
    PerWindow<std::wstring> captions_;
    TickPump pump_;
    CharacterJoiner characters_;
    RandomSource random_;
    int openBoxes_ = 0;
    bool clockArmed_ = false;
    bool highResolutionTimer_ = false;
    bool quitting_ = false;
    Program program_;                       // it talks to everything above
    std::unique_ptr<ReplayDriver> replay_;  // during a replay: it delivers the ticks and keys
    bool advancing_ = false;
};

}  // namespace yubisaki
