// names.h: display names: Unicode NFC, at most 16 characters, nothing a reader cannot see.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace yubisaki::server {

inline constexpr int longestName = 16;  // characters (code points), after NFC

struct CheckedName {
    std::string shown;  // NFC: what the board shows
    std::string key;    // compatibility-folded and case-folded: one claim covers the look-alikes
};
struct NameCheck {
    std::optional<CheckedName> name;
    std::string problem;  // why not, in Japanese (a catalog's message): the sender's player reads it
};
NameCheck checkName(std::string_view utf8);

}  // namespace yubisaki::server
