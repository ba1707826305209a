// front_end.h: what every front end is given to build and run the program.
#pragma once

#include <cstdint>
#include <optional>

#include "shell/program.h"

namespace yubisaki {

struct FrontEndOptions {
    ProgramOptions program;             // the records file and the game windows
    std::optional<std::uint64_t> seed;  // none: the generator starts from entropy
};

}  // namespace yubisaki
