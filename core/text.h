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

// The width of a text on screen, in columns: full-width characters take two.
int displayWidth(std::string_view text);

}  // namespace yubisaki
