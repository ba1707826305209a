// run_web.cpp: the one platform of the page, a replay played over it, and the functions the page's script calls.
#include "frontends/web/run_web.h"

#include <emscripten.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core/localized.h"
#include "frontends/web/web_platform.h"
#include "shell/game_table.h"
#include "shell/replay.h"

namespace yubisaki {

// In the web front end's namespace, which the engine's list of functions
// that may wait for a box names whole.
namespace web {
std::unique_ptr<WebPlatform> platform;   // the player's
std::unique_ptr<WebPlatform> replaying;  // a kept game played over it, while one plays
FrontEndOptions made;                    // what the player's was made with

EM_JS(void, pageReplayStarts, (const char* title), { Module.page.replayStarts(UTF8ToString(title)); });
EM_JS(void, pageReplayEnds, (), { Module.page.replayEnds(); });

// The page gives what its address or board says; only a number as the board
// shows it names a kept game (the page has no files of its own to play).
bool isEntryNumber(const std::string& which) {
    return !which.empty() && which.size() <= 9 && which.front() != '0' &&
           std::all_of(which.begin(), which.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Once a replay is over, the player's windows come back as they were.
void endReplayIfOver() {
    if (!replaying || !replaying->replayOver()) return;
    replaying.reset();
    pageReplayEnds();
    platform->resume();
}

void playReplay(const ReplayFile& replay) {
    const FrontEndOptions options = replayOptions(made, replay);
    const int game = replay.game;
    pageReplayStarts(game >= 1 && game <= gameCount ? localized(gameOf(game).catalogue.title).c_str() : "");
    platform->pause();
    replaying = std::make_unique<web::WebPlatform>(options);
    replaying->startReplay(replay.script);
    endReplayIfOver();
}

void startReplay(const std::string& which) {
    if (replaying) return;
    if (!isEntryNumber(which)) {
        platform->tell(localized("リプレイの番号「") + which.substr(0, 40) +
                           localized("」は記録表の番号ではありません。") + "\r\n" +
                           localized("記録表の「リプレイ」ボタンか、1 以上の番号で開いてください。"),
                       localized("リプレイ"));
        return;
    }
    const FoundReplay found = findReplay(*platform, web::recordsPath, which);
    if (!found.replay) {
        platform->tell(found.problem, localized("リプレイ"));
        return;
    }
    playReplay(*found.replay);
}

// A run of the world board, its replay fetched by the page: played from a fresh start, as the server proved it.
void startWorldReplay(int game, const std::string& script) {
    if (replaying) return;
    ReplayFile file = parseReplayFile(script);
    if (file.fault || !isGameNumber(game)) {
        platform->tell(localized("世界記録の再生を読めませんでした。"), localized("リプレイ"));
        return;
    }
    file.game = game;
    file.recordBefore.reset();
    file.start = ReplayStart{};
    playReplay(file);
}
}  // namespace web

void runWeb(const FrontEndOptions& options) {
    web::made = options;
    web::made.program.recordsPath = web::recordsPath;
    web::platform = std::make_unique<web::WebPlatform>(web::made);
}

}  // namespace yubisaki

// The languages for the page's control, a line each: code, the language's own
// name and whether it is in use, between tabs. Opens no box.
extern "C" EMSCRIPTEN_KEEPALIVE const char* yubisaki_languages() {
    static std::string list;
    list.clear();
    for (const std::string_view code : yubisaki::availableLanguages()) {
        list.append(list.empty() ? "" : "\n").append(code).append("\t").append(yubisaki::languageName(code));
        list.append(code == yubisaki::currentLanguage() ? "\t1" : "\t0");
    }
    return list.c_str();
}

// Every one of these may open a box and so return before it is done: the
// page calls them with ccall's async option and waits. While a replay plays,
// the page sends no keys; ticks go to the replay.
extern "C" {
EMSCRIPTEN_KEEPALIVE void yubisaki_start() { yubisaki::web::platform->start(); }
EMSCRIPTEN_KEEPALIVE void yubisaki_ticks() {
    if (!yubisaki::web::replaying) {
        yubisaki::web::platform->deliverDueTicks();
        return;
    }
    yubisaki::web::replaying->deliverDueTicks();
    yubisaki::web::endReplayIfOver();
}
EMSCRIPTEN_KEEPALIVE void yubisaki_key_down(const char* code, const char* key, int shift, int repeat) {
    if (!yubisaki::web::replaying) yubisaki::web::platform->keyDown(code, key, shift, repeat != 0);
}
EMSCRIPTEN_KEEPALIVE void yubisaki_key_up(const char* code, const char* key, int shift) {
    if (!yubisaki::web::replaying) yubisaki::web::platform->keyUp(code, key, shift);
}
EMSCRIPTEN_KEEPALIVE void yubisaki_close_box(int window) {
    if (!yubisaki::web::replaying && window >= 0)
        yubisaki::web::platform->closeBoxUsed(yubisaki::WindowId(static_cast<std::size_t>(window)));
}
// `text`: a file the player picked, of `size` bytes.
EMSCRIPTEN_KEEPALIVE void yubisaki_load_records(const char* text, int size) {
    yubisaki::web::platform->loadRecords(std::string(text, static_cast<std::size_t>(std::max(size, 0))));
}
EMSCRIPTEN_KEEPALIVE void yubisaki_others_saved() { yubisaki::web::platform->takeOthersRecords(); }
EMSCRIPTEN_KEEPALIVE void yubisaki_board() { yubisaki::web::platform->showBoard(); }
// `which`: a kept game's number, as the board shows it.
EMSCRIPTEN_KEEPALIVE void yubisaki_replay(const char* which) { yubisaki::web::startReplay(which); }
EMSCRIPTEN_KEEPALIVE void yubisaki_world_replay(int game, const char* script) {
    yubisaki::web::startWorldReplay(game, script);
}
EMSCRIPTEN_KEEPALIVE void yubisaki_stop_replay() {
    if (!yubisaki::web::replaying) return;
    yubisaki::web::replaying->stopReplay();
    yubisaki::web::endReplayIfOver();
}
}
