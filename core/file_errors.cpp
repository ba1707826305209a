// file_errors.cpp: the reasons of failed file calls, shared by the reads, saves and appends.
#include "core/file_errors.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/paths.h"

#ifdef _WIN32
#include "core/windows_api.h"
#endif

namespace yubisaki {

namespace {
// A cause without words of its own: the system's text says which.
constexpr std::string_view otherFailure = translatable("ファイルを扱えませんでした");
}  // namespace

std::string withSystemText(std::string_view reason, const std::string& systemText) {
    return localized(reason) + localized("（") + systemText + localized("）");
}

#ifndef _WIN32
std::string errnoText(int code) {
    const std::string systemText = std::strerror(code);
    switch (code) {
        case ENOENT:
            return withSystemText(translatable("フォルダーがありません"), systemText);
        case EACCES:
        case EPERM:
            return withSystemText(translatable("権限がありません"), systemText);
        case ENOSPC:
        case EDQUOT:
            return withSystemText(translatable("ディスクがいっぱいです"), systemText);
        case EROFS:
            return withSystemText(translatable("読み取り専用のファイルシステムです"), systemText);
        case ENOTDIR:
            return withSystemText(translatable("フォルダーがありません"), systemText);
        case EISDIR:
            return withSystemText(notPlainFile, systemText);
        case ELOOP:
            return withSystemText(translatable("リンクが輪になっています"), systemText);
        case EIO:
            return withSystemText(translatable("ディスクの読み書きに失敗しました"), systemText);
        default:
            return withSystemText(otherFailure, systemText);
    }
}
std::string lastError() { return errnoText(errno); }
#else
std::string lastError() {
    const DWORD code = GetLastError();
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length > 0 && buffer ? std::wstring(buffer, length) : std::wstring();
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
    const std::string systemText =
        text.empty() ? "Windows error " + std::to_string(code) : utf8FromPath(std::filesystem::path(text));
    switch (code) {
        case ERROR_PATH_NOT_FOUND:
            return withSystemText(translatable("フォルダーがありません"), systemText);
        case ERROR_ACCESS_DENIED:
            return withSystemText(translatable("権限がありません"), systemText);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return withSystemText(translatable("ディスクがいっぱいです"), systemText);
        case ERROR_WRITE_PROTECT:
            return withSystemText(translatable("読み取り専用のファイルシステムです"), systemText);
        default:
            return withSystemText(otherFailure, systemText);
    }
}
#endif

}  // namespace yubisaki
