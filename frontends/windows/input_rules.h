// input_rules.h: the form in which key messages of the window system reach the program.
#pragma once

#include <cstdint>
#include <optional>

namespace yubisaki {

// The shift state of a key event: 1 Shift, 2 Ctrl, 4 Alt, added up.
constexpr int shiftState(bool shift, bool control, bool alt) {
    return (shift ? 1 : 0) | (control ? 2 : 0) | (alt ? 4 : 0);
}

// WM_CHAR hands over UTF-16 code units; a character beyond the basic plane
// comes as two. Joins them into code points; a lone half yields nothing.
class CharacterJoiner {
public:
    std::optional<char32_t> feed(std::uint16_t unit);

private:
    std::uint16_t high_ = 0;
};

}  // namespace yubisaki
