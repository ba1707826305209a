// front_end.h: what every front end is given, and the front ends this build may have.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace yubisaki {

struct FrontEndOptions {
    std::string recordsPath;
    std::optional<std::uint64_t> seed;  // none: the generator starts from entropy
};

// Each returns the program's exit status. Only those built are defined.
int runTerminal(const FrontEndOptions& options);
int runDesktop(const FrontEndOptions& options, int argc, char** argv);
// Whether the desktop front end, a module of its own, is there to be loaded.
bool desktopAvailable();
int runWindows(const FrontEndOptions& options);

// The folder that holds the executable, with no trailing separator.
std::string programFolder();

}  // namespace yubisaki
