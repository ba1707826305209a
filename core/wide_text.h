// wide_text.h: UTF-8 to the UTF-16 of the Windows API (Windows builds only).
#pragma once

#include <string>
#include <string_view>

namespace yubisaki {

// Malformed UTF-8 becomes U+FFFD, never a failure.
std::wstring wideFromUtf8(std::string_view text);

}  // namespace yubisaki
