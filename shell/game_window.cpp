// game_window.cpp: load and close handlers of the game windows.
#include "shell/game_window.h"

#include "shell/m1.h"
#include "shell/program.h"

namespace yubisaki {

void GameWindow::Form_Load() {
    setTimer(100);
    program.setGeometry(id(), windowGeometry);
}

bool GameWindow::Form_Unload() {
    program.show(menuWindow);
    setTimer(0);
    program.setTimer(menuWindow, 100);
    m.GameNo = 0;
    return true;
}

}  // namespace yubisaki
