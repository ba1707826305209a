// web_main.cpp: the program in a browser page: the games wired into the web front end.
#include <emscripten.h>

#include <string>
#include <vector>

#include "core/localized.h"
#include "frontends/web/run_web.h"
#include "games/game_windows.h"

namespace {

// The languages the page asks for, best first: the one the player chose on
// the page (remembered by the browser), else the browser's own list. A
// function of its own, not a script text run by eval, which a page's
// content security policy may forbid (the world board's server does).
EM_JS(int, pageLanguagesSize, (), {
    var chosen = null;
    try {
        chosen = window.localStorage.getItem("yubisaki-language");
    } catch (e) {}
    var asked =
        chosen ? [chosen]
               : (navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ""]);
    Module.askedLanguages = new TextEncoder().encode(Array.prototype.join.call(asked, ","));
    return Module.askedLanguages.length;
});
EM_JS(void, pageLanguagesTake, (char* into), { HEAPU8.set(Module.askedLanguages, into); });

std::vector<std::string> pageLanguages() {
    std::string list(static_cast<std::size_t>(pageLanguagesSize()), '\0');
    if (!list.empty()) pageLanguagesTake(list.data());
    std::vector<std::string> languages;
    std::size_t from = 0;
    while (from <= list.size()) {
        const std::size_t comma = std::min(list.find(',', from), list.size());
        if (comma > from) languages.push_back(list.substr(from, comma - from));
        from = comma + 1;
    }
    return languages;
}

}  // namespace

int main() {
    yubisaki::setLanguage(yubisaki::languageOfPreferences(pageLanguages()));
    yubisaki::FrontEndOptions options;
    options.program.families = yubisaki::gameFamilies();
    options.language = yubisaki::currentLanguage();
    yubisaki::runWeb(options);
    return 0;  // the runtime stays: the page drives the program from here on
}
