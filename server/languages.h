// languages.h: the language a request asks for, and the API's answers in it.
#pragma once

#include <string>
#include <string_view>

namespace yubisaki::server {

// The language of a request: ?lang=CODE when it names a built-in language,
// else the first of Accept-Language (by its weights) with a catalog, else
// Japanese.
std::string_view requestLanguage(std::string_view query, std::string_view acceptLanguage);

// An API answer (JSON) with what a player reads of it in `language`: the
// message of a failure, the games' titles and units. Anything else, and any
// body that is not JSON, as it is.
std::string translatedAnswer(const std::string& body, std::string_view language);

}  // namespace yubisaki::server
