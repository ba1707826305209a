// text.h: the number texts and character work that every window uses.
#pragma once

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

// The character of a character code, as UTF-8; empty for a code that names none.
std::string characterOf(int code);

// Latin letters a to z upper-cased; everything else kept.
std::string upperCase(std::string_view text);

// The key letter of a character or key code: upper-cased character of the code.
inline std::string keyLetter(int code) { return upperCase(characterOf(code)); }

// The number at the start of a text, 0 when there is none (blanks skipped).
Fixed4 leadingNumber(std::string_view text);

// The width of a text on screen, in columns: full-width characters take two.
int displayWidth(std::string_view text);

}  // namespace yubisaki
