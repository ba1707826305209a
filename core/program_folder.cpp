// program_folder.cpp: where the executable lives, for the records file beside it.
#include <filesystem>

#include "core/program_folder.h"
#include "core/paths.h"

#ifdef _WIN32
#include "core/windows_api.h"
#endif

namespace yubisaki {

std::string programFolder() {
#ifdef _WIN32
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return ".";
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    return utf8FromPath(std::filesystem::path(buffer).parent_path());
#else
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::filesystem::current_path(error).string();
    return utf8FromPath(executable.parent_path());
#endif
}

}  // namespace yubisaki
