// localized_test.cpp: the lookup of texts in the built-in catalogs and the choice of the language.
#include "core/localized.h"

#include <gtest/gtest.h>

#include "core/catalog_table.h"

namespace yubisaki {
namespace {

TEST(Localized, JapaneseIsTheTextAsWritten) {
    ScopedLanguage japanese("ja");
    EXPECT_EQ(localized("ゆびさき横丁"), "ゆびさき横丁");
    EXPECT_EQ(currentLanguage(), "ja");
}

TEST(Localized, EnglishComesFromItsCatalog) {
    ScopedLanguage english("en");
    EXPECT_EQ(currentLanguage(), "en");
    EXPECT_EQ(localized("ゆびさき横丁"), "Yubisaki Alley");
    // A text no catalog holds (a number, a picture) goes out as it is.
    EXPECT_EQ(localized("１２３"), "１２３");
    EXPECT_EQ(localized(""), "");
}

TEST(Localized, ALanguageWithoutACatalogChangesNothing) {
    ScopedLanguage japanese("ja");
    EXPECT_FALSE(setLanguage("xx"));
    EXPECT_FALSE(setLanguage(""));
    EXPECT_EQ(currentLanguage(), "ja");
    EXPECT_EQ(localized("ゆびさき横丁"), "ゆびさき横丁");
}

TEST(Localized, EveryCatalogIsInByteOrderSoTheLookupFindsAll) {
    for (const Catalog& catalog : catalogs()) {
        ScopedLanguage language(catalog.code);
        for (std::size_t i = 0; i < catalog.count; ++i) {
            const CatalogMessage& message = catalog.messages[i];
            EXPECT_EQ(localized(message.context, message.japanese), message.text) << catalog.code;
        }
    }
}

TEST(Localized, LanguagesAreJapaneseAndTheCatalogs) {
    const auto languages = availableLanguages();
    ASSERT_GE(languages.size(), 2U);
    EXPECT_EQ(languages.front(), "ja");
    EXPECT_NE(std::find(languages.begin(), languages.end(), "en"), languages.end());
}

TEST(LanguageChoice, LocaleNames) {
    const struct {
        const char* locale;
        std::optional<std::string_view> language;
    } cases[] = {
        {"en_US.UTF-8", "en"}, {"en_GB", "en"},       {"en-US", "en"},       {"EN", "en"},
        {"en@quot", "en"},     {"ja_JP.UTF-8", "ja"}, {"ja", "ja"},          {"fr_FR", std::nullopt},
        {"", std::nullopt},    {"C", std::nullopt},   {"_US", std::nullopt},
    };
    for (const auto& one : cases) EXPECT_EQ(languageOfLocale(one.locale), one.language) << one.locale;
}

TEST(LanguageChoice, EnvironmentAsGettextReadsIt) {
    const struct {
        LocaleVariables variables;
        std::string_view language;
    } cases[] = {
        {{}, "ja"},                                      // nothing set: the C locale
        {{"", "", "", "en_US.UTF-8"}, "en"},             // LANG
        {{"", "", "", "ja_JP.UTF-8"}, "ja"},             // a Japanese system
        {{"", "", "", "de_DE.UTF-8"}, "ja"},             // no catalog: Japanese
        {{"", "ja_JP.UTF-8", "", "en_US.UTF-8"}, "ja"},  // LC_ALL before LANG
        {{"", "", "en_US.UTF-8", "ja_JP.UTF-8"}, "en"},  // LC_MESSAGES before LANG
        {{"", "en_US.UTF-8", "ja_JP.UTF-8", ""}, "en"},  // LC_ALL before LC_MESSAGES
        {{"fr:en", "", "", "de_DE.UTF-8"}, "en"},        // LANGUAGE's list, first with a catalog
        {{"ja:en", "", "", "en_US.UTF-8"}, "ja"},        // LANGUAGE before LANG
        {{"::en", "", "", "ja_JP.UTF-8"}, "en"},         // empty entries skipped
        {{"fr", "", "", "en_US.UTF-8"}, "ja"},           // LANGUAGE names none: untranslated
        {{"en", "", "", "C"}, "ja"},                     // the C locale ignores LANGUAGE
        {{"en", "", "", "C.UTF-8"}, "ja"},
        {{"en", "POSIX", "", ""}, "ja"},
        {{"en", "", "", ""}, "ja"},
    };
    for (const auto& one : cases)
        EXPECT_EQ(languageOfVariables(one.variables), one.language)
            << "LANGUAGE=" << one.variables.language << " LC_ALL=" << one.variables.all
            << " LC_MESSAGES=" << one.variables.messages << " LANG=" << one.variables.lang;
}

TEST(LanguageChoice, PreferenceListsOfTheBrowserAndWindows) {
    EXPECT_EQ(languageOfPreferences({"de-DE", "en-US", "ja"}), "en");
    EXPECT_EQ(languageOfPreferences({"ja-JP", "en-US"}), "ja");
    EXPECT_EQ(languageOfPreferences({"de-DE"}), "ja");
    EXPECT_EQ(languageOfPreferences({}), "ja");
}

}  // namespace
}  // namespace yubisaki
