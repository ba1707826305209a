// text.h: the number texts and character work that every window uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/fixed4.h"

namespace yubisaki {

// Plain decimal text of a whole number: 12, -4.
std::string plainText(std::int64_t value);
inline std::string plainText(Fixed4 value) { return value.text(); }

// Half-width digits, Latin letters and blanks to their full-width forms;
// everything else is kept as it is.
std::string fullWidth(std::string_view text);

// What the bytes at the start of a text are as UTF-8.
struct Utf8Start {
    enum class Kind : std::uint8_t {
        character,  // a whole, sound character: `code`, in `length` bytes
        cutShort,   // the text ends inside a character that is sound so far
        invalid,    // the first byte starts no sound character
    };
    Kind kind = Kind::invalid;
    char32_t code = 0;
    std::size_t length = 0;
};

// Strict UTF-8: overlong forms, surrogates (U+D800 to U+DFFF) and code
// points above U+10FFFF are invalid, as is a stray continuation byte. An
// empty text is cut short.
Utf8Start utf8Start(std::string_view text);

// Appends the UTF-8 form of a code point.
void appendUtf8(std::string& out, char32_t code);

}  // namespace yubisaki
