// web_main.cpp: the program in a browser page: the games wired into the web front end.
#include <emscripten.h>

#include <string>
#include <vector>

#include "core/localized.h"
#include "frontends/web/run_web.h"
#include "games/game_windows.h"

namespace {

// The languages the page asks for, best first: the one the player chose on
// the page (remembered by the browser), else the browser's own list.
std::vector<std::string> pageLanguages() {
    const std::string list = emscripten_run_script_string(
        "(function () {"
        "  var chosen = null;"
        "  try { chosen = window.localStorage.getItem('yubisaki-language'); } catch (e) {}"
        "  var asked = chosen ? [chosen] : (navigator.languages && navigator.languages.length ?"
        "      navigator.languages : [navigator.language || '']);"
        "  return Array.prototype.join.call(asked, ',');"
        "})()");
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
