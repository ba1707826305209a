// run_windows.h: the native Windows front end's entry point.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/front_end.h"

namespace yubisaki {

// Something to tell in a box over the menu at the start (where a first
// start put the records).
struct WindowsNotice {
    std::string title;
    std::string text;
};

// Tells `notice` in the program's own box before, or instead of, a start:
// a Windows program has no standard error to say it on.
void tellInABox(const WindowsNotice& notice);

// Runs the program as Windows windows until it ends; returns the exit status.
int runWindows(const FrontEndOptions& options, const std::optional<WindowsNotice>& notice = std::nullopt);

// Plays a kept game's replay script back in Windows windows, at its own
// speed; Esc or a close box ends it. Returns the exit status.
int runWindowsReplay(const FrontEndOptions& options, std::string_view script);

}  // namespace yubisaki
