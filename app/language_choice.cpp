// language_choice.cpp: --lang read ahead of the options, and the system's language.
#include "app/language_choice.h"

#include "core/localized.h"
#ifdef _WIN32
#include "core/windows_api.h"
#endif

namespace yubisaki {

std::optional<std::string> languageAsked(int argc, char** argv) {
    std::optional<std::string> asked;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (argument == "--") break;  // what follows is no option
        if (argument == "--lang" && index + 1 < argc)
            asked = argv[++index];
        else if (argument.starts_with("--lang="))
            asked = std::string(argument.substr(7));
    }
    return asked;
}

std::string_view systemLanguage() {
    const LocaleVariables variables = localeVariablesOfEnvironment();
#ifdef _WIN32
    const bool anySet =
        !variables.language.empty() || !variables.all.empty() || !variables.messages.empty() || !variables.lang.empty();
    if (!anySet) {
        wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
        const LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
        if (LCIDToLocaleName(locale, name, LOCALE_NAME_MAX_LENGTH, 0) <= 0) return sourceLanguage;
        std::string tag;  // "en-US": ASCII letters, digits and hyphens
        for (const wchar_t* at = name; *at != 0; ++at) tag += *at < 0x80 ? static_cast<char>(*at) : '?';
        return languageOfPreferences({tag});
    }
#endif
    return languageOfVariables(variables);
}

}  // namespace yubisaki
