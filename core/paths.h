// paths.h: UTF-8 text to file system paths and back, the same on every system.
#pragma once

#include <filesystem>
#include <string>

namespace yubisaki {

inline std::filesystem::path pathFromUtf8(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace yubisaki
