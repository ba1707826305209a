// run_terminal.h: the terminal front end's entry point.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/front_end.h"

namespace yubisaki {

// Runs the program in the terminal until it ends; returns the exit status.
// `notice`, when given, is told in a box at the start (where a first start
// put the records).
struct StartNotice {
    std::string title;
    std::string text;
};
int runTerminal(const FrontEndOptions& options, const std::optional<StartNotice>& notice = std::nullopt);
// Plays a kept game's script back at the speed it was played; Esc or Ctrl-C ends it.
int runTerminalReplay(const FrontEndOptions& options, std::string_view script);

}  // namespace yubisaki
