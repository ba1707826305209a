// localized.cpp: the lookup of a text in the chosen catalog, and the choice of the language.
#include "core/localized.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>

#include "core/catalog_table.h"

namespace yubisaki {

namespace {

// No catalog: the texts as written, in Japanese.
std::atomic<const Catalog*> chosen{nullptr};

const Catalog* catalogOf(std::string_view code) {
    for (const Catalog& catalog : catalogs())
        if (catalog.code == code) return &catalog;
    return nullptr;
}

std::string_view lookUp(const Catalog* catalog, std::string_view context, std::string_view japanese) {
    if (catalog == nullptr) return japanese;
    const auto* begin = catalog->messages;
    const auto* end = catalog->messages + catalog->count;
    const auto* found =
        std::lower_bound(begin, end, std::pair{context, japanese}, [](const CatalogMessage& message, const auto& key) {
            if (message.context != key.first) return message.context < key.first;
            return message.japanese < key.second;
        });
    if (found == end || found->context != context || found->japanese != japanese) return japanese;
    return found->text;
}

std::string variable(const char* name) {
    const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): read at start-up only
    return value ? value : "";
}

}  // namespace

std::string localized(std::string_view japanese) { return localized({}, japanese); }

std::string localized(std::string_view context, std::string_view japanese) {
    return std::string(lookUp(chosen.load(std::memory_order_relaxed), context, japanese));
}

std::string localizedIn(std::string_view code, std::string_view japanese) {
    return std::string(lookUp(catalogOf(code), {}, japanese));
}

std::string_view currentLanguage() {
    const Catalog* catalog = chosen.load(std::memory_order_relaxed);
    return catalog ? catalog->code : sourceLanguage;
}

bool setLanguage(std::string_view code) {
    if (code == sourceLanguage) {
        chosen.store(nullptr);
        return true;
    }
    const Catalog* catalog = catalogOf(code);
    if (catalog == nullptr) return false;
    chosen.store(catalog);
    return true;
}

std::vector<std::string_view> availableLanguages() {
    std::vector<std::string_view> codes{sourceLanguage};
    for (const Catalog& catalog : catalogs()) codes.push_back(catalog.code);
    return codes;
}

std::string_view languageName(std::string_view code) {
    if (code == sourceLanguage) return "日本語";
    const Catalog* catalog = catalogOf(code);
    return catalog ? catalog->name : code;
}

std::optional<std::string_view> languageOfLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier], or a BCP 47 tag with '-'.
    const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    std::string code(name);
    std::replace(code.begin(), code.end(), '-', '_');
    const std::size_t territory = code.find('_');
    if (territory != std::string::npos)
        for (std::size_t i = territory + 1; i < code.size(); ++i)
            code[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(code[i])));
    for (std::size_t i = 0; i < std::min(territory, code.size()); ++i)
        code[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(code[i])));
    const std::string language = code.substr(0, territory);
    if (language.empty()) return std::nullopt;
    if (language == sourceLanguage) return sourceLanguage;
    if (const Catalog* catalog = catalogOf(code)) return catalog->code;
    if (const Catalog* catalog = catalogOf(language)) return catalog->code;
    return std::nullopt;
}

LocaleVariables localeVariablesOfEnvironment() {
    return {variable("LANGUAGE"), variable("LC_ALL"), variable("LC_MESSAGES"), variable("LANG")};
}

std::string_view languageOfVariables(const LocaleVariables& variables) {
    std::string locale;
    for (const std::string* value : {&variables.all, &variables.messages, &variables.lang})
        if (!value->empty()) {
            locale = *value;
            break;
        }
    const std::string_view base = std::string_view(locale).substr(0, locale.find_first_of(".@"));
    if (base.empty() || base == "C" || base == "POSIX") {
        // The C locale shows the texts untranslated, and gettext then ignores LANGUAGE.
        return sourceLanguage;
    }
    std::vector<std::string> preferences;
    std::string_view list = variables.language;
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        if (!list.substr(0, colon).empty()) preferences.emplace_back(list.substr(0, colon));
        list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
    }
    if (preferences.empty()) preferences.push_back(locale);
    return languageOfPreferences(preferences);
}

std::string_view languageOfPreferences(const std::vector<std::string>& locales) {
    for (const std::string& locale : locales)
        if (const auto language = languageOfLocale(locale)) return *language;
    return sourceLanguage;
}

ScopedLanguage::ScopedLanguage(std::string_view code) : before_(currentLanguage()) { setLanguage(code); }

ScopedLanguage::~ScopedLanguage() { setLanguage(before_); }

}  // namespace yubisaki
