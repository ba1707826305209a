// localized.h: the texts a player reads, in the language chosen at start-up.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yubisaki {

// The language the texts are written in; it needs no catalog.
inline constexpr std::string_view sourceLanguage = "ja";

// The text in the chosen language: its catalog's translation, or the
// Japanese text itself when the language is Japanese or the catalog lacks
// it. The program's state keeps the Japanese texts; only what goes out to
// the player passes through here.
std::string localized(std::string_view japanese);
// The same, for a text whose translation depends on where it stands.
std::string localized(std::string_view context, std::string_view japanese);

// The text in the language `code` whatever the language in use (a server
// answers each request in its own); the Japanese without a catalog for it.
std::string localizedIn(std::string_view code, std::string_view japanese);

// Marks a text in a table for the catalogs; it is translated where it is shown.
constexpr std::string_view translatable(std::string_view japanese) { return japanese; }

// The language in use: "ja" or the code of a catalog.
std::string_view currentLanguage();
// Sets the language in use; false (and no change) when it has no catalog.
// Set once at start-up, before any other thread runs.
bool setLanguage(std::string_view code);

// "ja" and the code of every catalog built in.
std::vector<std::string_view> availableLanguages();
// What a language of availableLanguages calls itself ("日本語", "English").
std::string_view languageName(std::string_view code);

// The built-in language a locale name asks for ("en_US.UTF-8", "en-GB",
// "ja_JP", "pt_BR@euro"): its full code, else its language alone; nothing
// for a language without a catalog.
std::optional<std::string_view> languageOfLocale(std::string_view locale);

// The variables a POSIX program reads to choose its language.
struct LocaleVariables {
    std::string language;  // LANGUAGE
    std::string all;       // LC_ALL
    std::string messages;  // LC_MESSAGES
    std::string lang;      // LANG
};
LocaleVariables localeVariablesOfEnvironment();

// The language as gettext chooses it: the first of LC_ALL, LC_MESSAGES and
// LANG that is set names the locale; unless that is C or POSIX, the colon
// list of LANGUAGE comes first. Japanese when nothing names a language with
// a catalog.
std::string_view languageOfVariables(const LocaleVariables& variables);

// The language of a list of locale names in order of preference (the
// browser's navigator.languages, Windows' UI language): the first with a
// catalog, or Japanese.
std::string_view languageOfPreferences(const std::vector<std::string>& locales);

// While it lives, the texts are in another language (tests).
class ScopedLanguage {
public:
    explicit ScopedLanguage(std::string_view code);
    ~ScopedLanguage();
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

private:
    std::string before_;
};

}  // namespace yubisaki
