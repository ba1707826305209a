// headless.h: the scripting front end: commands on standard input, JSON Lines on standard output.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "shell/front_end.h"

namespace yubisaki {

// What one command may ask for: hours of virtual time, never more.
inline constexpr int headlessTickLimit = 100'000;                 // 10,000 s of 100 ms ticks
inline constexpr std::int64_t headlessWaitLimit = 3 * 3'600'000;  // three hours, in ms

// Runs the program until it ends or the input does; returns the exit status.
int runHeadless(const FrontEndOptions& options, std::istream& in, std::ostream& out);
// Plays a replay script as the interactive front ends do, on the virtual clock, and prints what happens.
int runHeadlessReplay(const FrontEndOptions& options, std::string_view script, std::ostream& out);

}  // namespace yubisaki
