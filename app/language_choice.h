// language_choice.h: the language of the texts, from the command line or as the system says it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace yubisaki {

// The value of the last --lang on the command line (`--lang en` or
// `--lang=en`); read before the options are parsed, since --help is in it.
std::optional<std::string> languageAsked(int argc, char** argv);

// The language the system asks for: LANGUAGE, LC_ALL, LC_MESSAGES and LANG
// as gettext reads them; under Windows, where none of them is set, the
// user's interface language. Japanese when that language has no catalog.
std::string_view systemLanguage();

}  // namespace yubisaki
