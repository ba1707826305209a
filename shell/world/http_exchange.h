// http_exchange.h: one HTTP request to the world board's server, through the system's own client:
// libcurl on Linux, WinHTTP on Windows. Everything above it (keys, signing, JSON) is the same on both.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/localized.h"

namespace yubisaki::world {

// One HTTP exchange; `problem` says why none happened (no connection, a timeout), for the player.
struct HttpAnswer {
    int status = 0;
    std::string body;
    std::string problem;
};
struct HttpTimes {
    std::chrono::milliseconds connect{5000};
    std::chrono::milliseconds whole{15000};  // a server that answers slowly never holds play longer
};
// More than any board; a server that sends more is cut off.
inline constexpr std::size_t answerLimit = 8u << 20;
// The problems every transport tells alike.
inline constexpr std::string_view timedOut = translatable("時間内に答えがありません");
inline constexpr std::string_view answerTooLarge = translatable("答えが大きすぎます");

// The header that asks the server for its words in the player's language ("pt_BR" asked as "pt-BR").
inline std::string acceptLanguageHeader() {
    std::string tag(currentLanguage());
    for (char& c : tag)
        if (c == '_') c = '-';
    return "Accept-Language: " + tag;
}

// `body` goes with POST, PUT and DELETE as JSON; redirects are not followed (a signed write goes
// to the address the player named, or nowhere).
HttpAnswer httpExchange(const std::string& method, const std::string& url, const std::string& body,
                        HttpTimes times = {});

}  // namespace yubisaki::world
