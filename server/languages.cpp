// languages.cpp: ?lang= and Accept-Language read, and the API's Japanese translated through the catalogs.
#include "server/languages.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/localized.h"

namespace yubisaki::server {

namespace {

using Json = nlohmann::ordered_json;

std::string_view trimmed(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// The weight of one entry of Accept-Language ("en;q=0.8"), in thousandths; 1000 when it gives none.
int weightOf(std::string_view parameters) {
    for (std::size_t at = 0; at < parameters.size();) {
        const std::size_t end = std::min(parameters.find(';', at), parameters.size());
        const std::string_view parameter = trimmed(parameters.substr(at, end - at));
        if (parameter.starts_with("q=")) {
            // q=1, q=1.0, q=0.5, q=0.125: three decimals at most.
            const std::string_view value = parameter.substr(2);
            int whole = 0;
            const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), whole);
            if (error != std::errc{} || whole < 0 || whole > 1) return 0;
            int thousandths = whole * 1000, scale = 100;
            const char* digit = rest;
            if (digit != value.data() + value.size() && *digit == '.') ++digit;
            for (; digit != value.data() + value.size() && scale > 0; ++digit, scale /= 10) {
                if (*digit < '0' || *digit > '9') return 0;
                thousandths += (*digit - '0') * scale;
            }
            return std::min(thousandths, 1000);
        }
        at = end + 1;
    }
    return 1000;
}

std::vector<std::string> acceptedLanguages(std::string_view header) {
    struct Asked {
        std::string tag;
        int weight;
    };
    std::vector<Asked> asked;
    for (std::size_t at = 0; at <= header.size() && asked.size() < 32;) {
        const std::size_t end = std::min(header.find(',', at), header.size());
        const std::string_view entry = header.substr(at, end - at);
        const std::size_t semicolon = std::min(entry.find(';'), entry.size());
        const std::string_view tag = trimmed(entry.substr(0, semicolon));
        const int weight = semicolon < entry.size() ? weightOf(entry.substr(semicolon + 1)) : 1000;
        if (!tag.empty() && tag != "*" && weight > 0) asked.push_back({std::string(tag), weight});
        at = end + 1;
    }
    std::stable_sort(asked.begin(), asked.end(), [](const Asked& a, const Asked& b) { return a.weight > b.weight; });
    std::vector<std::string> tags;
    for (const Asked& one : asked) tags.push_back(one.tag);
    return tags;
}

std::string_view langParameter(std::string_view query) {
    for (std::size_t at = 0; at < query.size();) {
        const std::size_t end = std::min(query.find('&', at), query.size());
        const std::string_view pair = query.substr(at, end - at);
        if (pair.starts_with("lang=")) return pair.substr(5);
        at = end + 1;
    }
    return {};
}

void translateField(Json& object, const char* name, std::string_view language) {
    const auto found = object.find(name);
    if (found != object.end() && found->is_string()) *found = localizedIn(language, found->get<std::string>());
}

void translateGame(Json& game, std::string_view language) {
    if (!game.is_object()) return;
    translateField(game, "title", language);
    translateField(game, "unit", language);
}

}  // namespace

std::string_view requestLanguage(std::string_view query, std::string_view acceptLanguage) {
    const std::string_view asked = langParameter(query);
    if (!asked.empty() && asked.size() < 40)
        if (const auto language = languageOfLocale(asked)) return *language;
    return languageOfPreferences(acceptedLanguages(acceptLanguage.substr(0, 1000)));
}

std::string translatedAnswer(const std::string& body, std::string_view language) {
    if (language == sourceLanguage) return body;
    Json json = Json::parse(body, nullptr, false);
    if (!json.is_object()) return body;
    translateField(json, "message", language);
    translateGame(json, language);
    const auto games = json.find("games");
    if (games != json.end() && games->is_array())
        for (Json& game : *games) translateGame(game, language);
    return json.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace yubisaki::server
