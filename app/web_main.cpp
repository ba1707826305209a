// web_main.cpp: the program in a browser page: the games wired into the web front end.
#include <emscripten.h>

#include <string>

#include "core/localized.h"
#include "frontends/web/run_web.h"
#include "games/game_windows.h"

namespace {

// The page's language (yubisaki_language.js chose it, as the page's
// control or the browser asked): the engine speaks the page's. A function
// of its own, not a script text run by eval, which a page's content
// security policy may forbid (the world board's server does).
EM_JS(int, pageLanguageSize, (), {
    var code = window.yubisakiLanguage ? window.yubisakiLanguage.code : "ja";
    Module.pageLanguage = new TextEncoder().encode(code);
    return Module.pageLanguage.length;
});
EM_JS(void, pageLanguageTake, (char* into), { HEAPU8.set(Module.pageLanguage, into); });

std::string pageLanguage() {
    std::string code(static_cast<std::size_t>(pageLanguageSize()), '\0');
    if (!code.empty()) pageLanguageTake(code.data());
    return code;
}

}  // namespace

int main() {
    yubisaki::setLanguage(yubisaki::languageOfPreferences({pageLanguage()}));
    yubisaki::FrontEndOptions options;
    options.program.families = yubisaki::gameFamilies();
    options.language = yubisaki::currentLanguage();
    yubisaki::runWeb(options);
    return 0;  // the runtime stays: the page drives the program from here on
}
