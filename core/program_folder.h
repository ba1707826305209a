// program_folder.h: where the running executable lives.
#pragma once

#include <string>

namespace yubisaki {

// The folder that holds the executable, with no trailing separator.
std::string programFolder();

}  // namespace yubisaki
