// screen_model.cpp: the key help line for what is on the screen.
#include "frontends/terminal/screen_model.h"

namespace yubisaki::terminal {

std::string keyHelp(const ScreenModel& model) {
    if (model.box()) {
        if (model.box()->focus.buttons == Buttons::Ok) return "Enter・Space・Esc：閉じる";
        return "Y：はい　N：いいえ　←→・Tab：選択　Enter・Space：決定";
    }
    std::string help = "[Z][X][C]：操作　Esc・Ctrl-C・×：閉じる";
    // Without reported releases every auto-repeat arrives as a key of its own.
    if (!model.keyReleases()) help += "　長押しはリピートも数えます";
    return help;
}

}  // namespace yubisaki::terminal
