// text.cpp: number texts, full-width conversion and UTF-8.
#include "core/text.h"

#include <array>

namespace yubisaki {

void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

namespace {
// The well-formed UTF-8 sequences (Unicode, table 3-7): by lead byte, the
// length and the range of the second byte, which rules out overlong forms,
// surrogates and what lies past U+10FFFF; later bytes are 0x80 to 0xBF.
struct LeadRule {
    unsigned char first, last;  // lead bytes
    std::size_t length;
    unsigned char low, high;  // second byte
};
constexpr std::array<LeadRule, 8> leadRules{{
    {0xC2, 0xDF, 2, 0x80, 0xBF},
    {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F},
    {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF},
    {0xF4, 0xF4, 4, 0x80, 0x8F},
}};

const LeadRule* leadRuleOf(unsigned char lead) {
    for (const LeadRule& rule : leadRules)
        if (lead >= rule.first && lead <= rule.last) return &rule;
    return nullptr;
}
}  // namespace

Utf8Start utf8Start(std::string_view text) {
    using Kind = Utf8Start::Kind;
    if (text.empty()) return {Kind::cutShort};
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return {Kind::character, lead, 1};
    const LeadRule* rule = leadRuleOf(lead);
    if (!rule) return {Kind::invalid};
    char32_t code = lead & (0x7Fu >> rule->length);
    for (std::size_t at = 1; at < rule->length; ++at) {
        if (at == text.size()) return {Kind::cutShort};
        const auto next = static_cast<unsigned char>(text[at]);
        const unsigned char low = at == 1 ? rule->low : 0x80, high = at == 1 ? rule->high : 0xBF;
        if (next < low || next > high) return {Kind::invalid};
        code = (code << 6) | (next & 0x3Fu);
    }
    return {Kind::character, code, rule->length};
}

std::string plainText(std::int64_t value) { return std::to_string(value); }

std::string fullWidth(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == ' ') {
            appendUtf8(out, U'\u3000');
        } else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            appendUtf8(out, static_cast<char32_t>(c - '!' + 0xFF01));
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace yubisaki
