// game_windows.h: the six game windows, made for a Program.
#pragma once

#include <memory>
#include <vector>

#include "shell/window.h"

namespace yubisaki {

class Program;

// Every window of the system but the menu, which the shell makes itself.
std::vector<std::unique_ptr<Window>> makeGameWindows(Program& program);

}  // namespace yubisaki
