// run_terminal.h: the terminal front end's entry point.
#pragma once

#include <string_view>

#include "shell/front_end.h"

namespace yubisaki {

// Runs the program in the terminal until it ends; returns the exit status.
int runTerminal(const FrontEndOptions& options);
// Plays a kept game's script back at the speed it was played; Esc or Ctrl-C ends it.
int runTerminalReplay(const FrontEndOptions& options, std::string_view script);

}  // namespace yubisaki
