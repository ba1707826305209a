// headless.h: the scripting front end: commands on standard input, JSON Lines on standard output.
#pragma once

#include <iosfwd>
#include <string_view>

#include "shell/front_end.h"

namespace yubisaki {

// The commands and their limits are the script grammar's (shell/script.h).
// Runs the program until it ends or the input does; returns the exit status.
int runHeadless(const FrontEndOptions& options, std::istream& in, std::ostream& out);
// Plays a replay script as the interactive front ends do, on the virtual clock, and prints what happens.
int runHeadlessReplay(const FrontEndOptions& options, std::string_view script, std::ostream& out);

}  // namespace yubisaki
