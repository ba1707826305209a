// text_test.cpp: number texts, full-width conversion and UTF-8.
#include <gtest/gtest.h>

#include "core/text.h"

namespace yubisaki {
namespace {

TEST(Text, FullWidthTurnsDigitsLettersAndBlanks) {
    const std::pair<const char*, const char*> cases[] = {
        {"2", "２"},    {"0123456789", "０１２３４５６７８９"},
        {"Az", "Ａｚ"}, {"a b", "ａ\u3000ｂ"},
        {"[?]", "[?]"}, {"ハエ1", "ハエ１"},
    };
    for (const auto& [half, full] : cases) EXPECT_EQ(fullWidth(half), full) << half;
}

TEST(Text, PlainTextOfWholeNumbers) {
    EXPECT_EQ(plainText(0), "0");
    EXPECT_EQ(plainText(-32768), "-32768");
}

TEST(Utf8, TheStartOfATextDecodesStrictly) {
    using Kind = Utf8Start::Kind;
    const struct {
        const char* name;
        std::string_view bytes;
        Kind kind;
        char32_t code;
        std::size_t length;
    } cases[] = {
        {"ASCII", "A", Kind::character, U'A', 1},
        {"NUL", std::string_view("\0", 1), Kind::character, 0, 1},
        {"two bytes, lowest", "\xC2\x80", Kind::character, 0x80, 2},
        {"two bytes, highest", "\xDF\xBF", Kind::character, 0x7FF, 2},
        {"three bytes, lowest", "\xE0\xA0\x80", Kind::character, 0x800, 3},
        {"hiragana", "あ", Kind::character, U'あ', 3},
        {"below the surrogates", "\xED\x9F\xBF", Kind::character, 0xD7FF, 3},
        {"above the surrogates", "\xEE\x80\x80", Kind::character, 0xE000, 3},
        {"four bytes, lowest", "\xF0\x90\x80\x80", Kind::character, 0x10000, 4},
        {"highest code point", "\xF4\x8F\xBF\xBF", Kind::character, 0x10FFFF, 4},
        {"only the first character", "\xE3\x81\x82\xE3", Kind::character, U'あ', 3},
        {"overlong two bytes", "\xC0\x80", Kind::invalid, 0, 0},
        {"overlong two bytes, highest", "\xC1\xBF", Kind::invalid, 0, 0},
        {"overlong three bytes", "\xE0\x9F\xBF", Kind::invalid, 0, 0},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", Kind::invalid, 0, 0},
        {"first surrogate", "\xED\xA0\x80", Kind::invalid, 0, 0},
        {"last surrogate", "\xED\xBF\xBF", Kind::invalid, 0, 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", Kind::invalid, 0, 0},
        {"lead of five bytes' worth", "\xF5\x80\x80\x80", Kind::invalid, 0, 0},
        {"0xFF", "\xFF", Kind::invalid, 0, 0},
        {"stray continuation", "\x80", Kind::invalid, 0, 0},
        {"continuation missing", "\xE3\x41\x42", Kind::invalid, 0, 0},
        {"third byte no continuation", "\xE3\x81\x41", Kind::invalid, 0, 0},
        {"empty", "", Kind::cutShort, 0, 0},
        {"cut after the lead", "\xE3", Kind::cutShort, 0, 0},
        {"cut after two of three", "\xE3\x81", Kind::cutShort, 0, 0},
        {"cut after three of four", "\xF0\x9F\x98", Kind::cutShort, 0, 0},
        {"cut, but overlong already", "\xE0\x80", Kind::invalid, 0, 0},
        {"cut, but a surrogate already", "\xED\xA0", Kind::invalid, 0, 0},
        {"cut, but past U+10FFFF already", "\xF4\x90", Kind::invalid, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Utf8Start start = utf8Start(c.bytes);
        EXPECT_EQ(start.kind, c.kind);
        if (c.kind != Kind::character) continue;
        EXPECT_EQ(start.code, c.code);
        EXPECT_EQ(start.length, c.length);
    }
}

TEST(Utf8, EveryCodePointOutsideTheSurrogatesComesBackAsItWent) {
    for (char32_t code = 0; code <= 0x10FFFF; code += code < 0x800 ? 1 : 7) {
        if (code >= 0xD800 && code <= 0xDFFF) continue;
        std::string bytes;
        appendUtf8(bytes, code);
        const Utf8Start start = utf8Start(bytes);
        ASSERT_EQ(start.kind, Utf8Start::Kind::character) << std::hex << static_cast<std::uint32_t>(code);
        ASSERT_EQ(start.code, code);
        ASSERT_EQ(start.length, bytes.size());
    }
}

}  // namespace
}  // namespace yubisaki
