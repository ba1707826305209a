// screen_model.cpp: the key help line for what is on the screen.
#include "frontends/terminal/screen_model.h"

#include <algorithm>

#include "core/localized.h"
#include "shell/fmain.h"
#include "shell/game_table.h"

namespace yubisaki::terminal {

namespace {
std::string allKeys() { return localized("key list", "Z・X・C"); }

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
        if (used) keys += (keys.empty() ? "" : localized("key list", "・")) + half;
    }
    return keys.empty() ? allKeys() : keys;
}
}  // namespace

namespace {
// Built piece by piece: GCC 12 warns falsely on chains of "text" + string.
std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (const std::string_view piece : pieces) text.append(piece);
    return text;
}

// Only the end of a replay is the player's; its boxes close by themselves.
std::vector<std::string> replayHelpForms(const ScreenModel& model, const Whereabouts& where) {
    const std::string title =
        isGameNumber(where.gameNo) ? joined({" ", localized(gameOf(where.gameNo).catalogue.title)}) : "";
    const std::string closes = model.box() ? localized("　自動で閉じます") : "";
    const std::string replaying = localized("リプレイ中");
    return {joined({replaying, title, closes, localized("　Esc・Ctrl-C：リプレイを終わる")}),
            joined({replaying, title, localized("　Esc：終わる")}), localized("リプレイ中 Esc：終了")};
}

std::vector<std::string> boxHelpForms(const OpenBox& box, const Whereabouts& where) {
    const std::string scroll = where.boxScrolls ? localized("　↑↓：スクロール") : "";
    const std::string closes = localized("Enter：閉じる");
    if (box.focus.buttons == Buttons::Ok)
        return {joined({localized("Enter・Esc・Ctrl-C：閉じる"), scroll}), joined({closes, scroll}), closes};
    const std::string answers = box.text == localized(quitQuestion) ? localized("Y：保存して終了　N：メニューに戻る")
                                : box.text == localized(saveAndQuitQuestion)
                                    ? localized("Y：保存して終了　N：保存せずに終了")
                                    : localized("Y：はい　N：いいえ");
    const std::string nudge = box.nudged ? localized("Y か N で答えてください　") : "";
    return {joined({nudge, answers, scroll}), joined({nudge, answers}), answers, localized("Y／N")};
}

std::vector<std::string> helpForms(const ScreenModel& model, const Whereabouts& where) {
    if (where.replaying) return replayHelpForms(model, where);
    if (model.box()) return boxHelpForms(*model.box(), where);
    const auto active = model.active();
    if (!active) return {""};
    // Without reported releases every auto-repeat arrives as a key of its own.
    const std::string repeats = model.keyReleases() ? "" : localized("　長押しはリピートも数えます");
    if (*active == menuWindow) {
        const std::string position = where.menuIndex == 0 ? ""
                                                          : joined({localized("　"), std::to_string(where.menuIndex),
                                                                    localized("／"), std::to_string(gameCount)});
        const std::string decide = where.menuIndex == 0 ? localized("X：終了") : localized("X：決定");
        const std::string keys = joined({localized("Z：前　C：次　"), decide, position});
        const std::string escape = localized("　Esc：終了");
        const std::string replays = where.replaysKept ? localized("　R：リプレイ") : "";
        return {joined({keys, replays, escape, repeats}), joined({keys, replays, escape}), joined({keys, escape}), keys,
                joined({localized("Z前 C次 "), where.menuIndex == 0 ? localized("X終了") : localized("X決定")})};
    }
    const std::string keys = isGameNumber(where.gameNo) ? keysOfGame(where.gameNo) : allKeys();
    const std::string back = localized("：操作　Esc：メニューに戻る");
    return {joined({keys, back, repeats}), joined({keys, back}), joined({keys, localized("：操作　Esc：戻る")}),
            joined({keys, localized("：操作")})};
}

}  // namespace

std::vector<std::string> keyHelpForms(const ScreenModel& model, const Whereabouts& where) {
    // A piece left out where it has nothing to say makes two forms alike: keep one.
    std::vector<std::string> forms = helpForms(model, where);
    forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
    return forms;
}

std::string keyHelp(const ScreenModel& model, const Whereabouts& where) { return keyHelpForms(model, where).front(); }

}  // namespace yubisaki::terminal
