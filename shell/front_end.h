// front_end.h: what every front end is given to build and run the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "shell/program.h"

namespace yubisaki {

struct FrontEndOptions {
    ProgramOptions program;             // the records file and the game windows
    std::optional<std::uint64_t> seed;  // none: the generator starts from entropy
    // The language of the texts, chosen at start-up; a front end with a copy
    // of the system of its own (the desktop module) sets it again.
    std::string_view language = "ja";  // a code that lives as long as the program
};

}  // namespace yubisaki
