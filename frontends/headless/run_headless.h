// headless.h: the scripting front end: commands on standard input, JSON Lines on standard output.
#pragma once

#include <iosfwd>

#include "shell/front_end.h"

namespace yubisaki {

// Runs the program until it ends or the input does; returns the exit status.
int runHeadless(const FrontEndOptions& options, std::istream& in, std::ostream& out);

}  // namespace yubisaki
