// wide_text.cpp: UTF-8 to UTF-16 with MultiByteToWideChar.
#include "core/wide_text.h"

#include "core/windows_api.h"

#include <climits>

namespace yubisaki {

std::wstring wideFromUtf8(std::string_view text) {
    if (text.empty() || text.size() > INT_MAX) return {};
    const int length = static_cast<int>(text.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    if (units <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), units);
    return wide;
}

}  // namespace yubisaki
