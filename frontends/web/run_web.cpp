// run_web.cpp: the one platform of the page and the functions the page's script calls.
#include "frontends/web/run_web.h"

#include <emscripten.h>

#include <memory>
#include <string>

#include "frontends/web/web_platform.h"

namespace yubisaki {

namespace {
std::unique_ptr<web::WebPlatform> platform;
}  // namespace

void runWeb(const FrontEndOptions& options) {
    FrontEndOptions own = options;
    own.program.recordsPath = web::recordsPath;
    platform = std::make_unique<web::WebPlatform>(own);
}

}  // namespace yubisaki

// Every one of these may open a box and so return before it is done: the
// page calls them with ccall's async option and waits.
extern "C" {
EMSCRIPTEN_KEEPALIVE void yubisaki_start() { yubisaki::platform->start(); }
EMSCRIPTEN_KEEPALIVE void yubisaki_ticks() { yubisaki::platform->deliverDueTicks(); }
EMSCRIPTEN_KEEPALIVE void yubisaki_key_down(const char* code, const char* key, int shift, int repeat) {
    yubisaki::platform->keyDown(code, key, shift, repeat != 0);
}
EMSCRIPTEN_KEEPALIVE void yubisaki_key_up(const char* code, const char* key, int shift) {
    yubisaki::platform->keyUp(code, key, shift);
}
EMSCRIPTEN_KEEPALIVE void yubisaki_close_box(int window) {
    if (window >= 0 && window < yubisaki::windowCount)
        yubisaki::platform->closeBoxUsed(static_cast<yubisaki::WindowId>(window));
}
EMSCRIPTEN_KEEPALIVE void yubisaki_load_records(const char* path) { yubisaki::platform->loadRecords(path); }
EMSCRIPTEN_KEEPALIVE void yubisaki_board() { yubisaki::platform->showBoard(); }
}
