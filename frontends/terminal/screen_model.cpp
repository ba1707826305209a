// screen_model.cpp: the key help line for what is on the screen.
#include "frontends/terminal/screen_model.h"

#include "shell/fmain.h"
#include "shell/game_table.h"

namespace yubisaki::terminal {

namespace {
// The game keys a game's rules name: full-width letters, or half-width ones
// named as keys ("Zキー", "Xで"), so that "A→B→C" names none.
std::string keysOfGame(int gameNo) {
    const CatalogueEntry& entry = gameOf(gameNo).catalogue;
    std::string keys;
    for (const auto& [half, full] : {std::pair{"Z", "Ｚ"}, {"X", "Ｘ"}, {"C", "Ｃ"}}) {
        bool used = false;
        for (int rule = 0; rule < entry.ruleCount; ++rule) {
            const std::string_view text = entry.rules[static_cast<std::size_t>(rule)];
            used = used || text.find(full) != std::string_view::npos ||
                   text.find(std::string(half) + "キー") != std::string_view::npos ||
                   text.find(std::string(half) + "で") != std::string_view::npos;
        }
        if (used) keys += std::string(keys.empty() ? "" : "・") + half;
    }
    return keys.empty() ? "Z・X・C" : keys;
}
}  // namespace

std::string keyHelp(const ScreenModel& model, const Whereabouts& where) {
    if (model.box()) {
        const OpenBox& box = *model.box();
        const std::string scroll = where.boxScrolls ? "　↑↓：スクロール" : "";
        if (box.focus.buttons == Buttons::Ok) return "Enter・Esc・Ctrl-C：閉じる" + scroll;
        std::string help = box.text == quitQuestion          ? "Y：保存して終了　N：メニューに戻る"
                           : box.text == saveAndQuitQuestion ? "Y：保存して終了　N：保存せずに終了"
                                                             : "Y：はい　N：いいえ";
        if (box.nudged) help = "Y か N で答えてください　" + help;
        return help + scroll;
    }
    const auto active = model.active();
    if (!active) return "";
    std::string help;
    if (*active == menuWindow) {
        help = where.menuIndex == 0
                   ? "Z：前　C：次　X：終了"
                   : "Z：前　C：次　X：決定　" + std::to_string(where.menuIndex) + "／" + std::to_string(gameCount);
        help += "　Esc：終了";
    } else {
        help = (where.gameNo >= 1 && where.gameNo <= gameCount ? keysOfGame(where.gameNo) : "Z・X・C") +
               "：操作　Esc：メニューに戻る";
    }
    // Without reported releases every auto-repeat arrives as a key of its own.
    if (!model.keyReleases()) help += "　長押しはリピートも数えます";
    return help;
}

}  // namespace yubisaki::terminal
