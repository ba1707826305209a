// platform.cpp: window names and the file operations of the seam, on POSIX and on Windows.
#include "core/platform.h"

#include "core/paths.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include "core/windows_api.h"

#include <algorithm>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace yubisaki {

namespace {
constexpr std::array<std::string_view, windowCount> windowNames{
    "Fmain", "Fhae", "Fren", "Fsec", "Felse", "FVS", "Fneo"};

std::string errnoText() { return std::strerror(errno); }

// Records live only in plain files: replacing a device, a pipe or a folder
// (say --records /dev/null) with a file of our own would break the system.
FileError unlessPlainFile(const std::filesystem::path& path) {
    std::error_code ignored;
    const auto status = std::filesystem::status(path, ignored);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return std::string("not a plain file");
    return std::nullopt;
}

#ifndef _WIN32
// A save goes through symbolic links, so a linked records file stays linked.
std::filesystem::path savedPath(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return path;
    const auto resolved = std::filesystem::canonical(path, error);
    return error ? path : resolved;
}

FileError writeAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errnoText();
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return std::nullopt;
}
#else
// The system's text for the last Win32 error, as UTF-8.
std::string lastErrorText() {
    const DWORD code = GetLastError();
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length > 0 && buffer ? std::wstring(buffer, length) : std::wstring();
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
    if (text.empty()) return "Windows error " + std::to_string(code);
    return utf8FromPath(std::filesystem::path(text));
}

FileError writeAll(HANDLE file, std::string_view contents) {
    while (!contents.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(contents.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, contents.data(), chunk, &written, nullptr)) return lastErrorText();
        if (written == 0) return std::string("nothing could be written");
        contents.remove_prefix(written);
    }
    return std::nullopt;
}
#endif
}  // namespace

std::string_view windowName(WindowId window) { return windowNames[windowIndex(window)]; }

bool Platform::fileExists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(pathFromUtf8(path), ignored);
}

FileContents Platform::readFile(const std::string& path) {
    if (FileError notPlain = unlessPlainFile(pathFromUtf8(path))) return {"", notPlain};
    std::ifstream in(pathFromUtf8(path), std::ios::binary);
    if (!in) return {"", errnoText()};
    std::ostringstream contents;
    contents << in.rdbuf();
    if (in.bad()) return {"", errnoText()};
    return {contents.str(), std::nullopt};
}

#ifndef _WIN32
FileError Platform::replaceFile(const std::string& path, std::string_view contents) {
    // Write a temporary file beside the target, flush it to disk and rename
    // it over the target: a crash leaves either the old file or the new one.
    const std::filesystem::path target = savedPath(pathFromUtf8(path));
    if (FileError notPlain = unlessPlainFile(target)) return notPlain;
    const std::string targetText = utf8FromPath(target);
    const std::string temporary = targetText + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return errnoText();
    FileError error = writeAll(fd, contents);
    if (!error && ::fsync(fd) != 0) error = errnoText();
    if (::close(fd) != 0 && !error) error = errnoText();
    if (!error && ::rename(temporary.c_str(), targetText.c_str()) != 0) error = errnoText();
    if (error) {
        ::unlink(temporary.c_str());
        return error;
    }
    // Make the rename itself durable.
    const std::string folder = utf8FromPath(target.parent_path());
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}
#else
FileError Platform::replaceFile(const std::string& path, std::string_view contents) {
    // Wide paths throughout, so any folder name works. The temporary file is
    // flushed to disk before it replaces the target in one move, which
    // MOVEFILE_WRITE_THROUGH does not report done until it is on disk too.
    if (FileError notPlain = unlessPlainFile(pathFromUtf8(path))) return notPlain;
    const std::wstring target = pathFromUtf8(path).wstring();
    const std::wstring temporary = target + L".tmp";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return lastErrorText();
    FileError error = writeAll(file, contents);
    if (!error && !FlushFileBuffers(file)) error = lastErrorText();
    if (!CloseHandle(file) && !error) error = lastErrorText();
    if (!error && !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = lastErrorText();
    if (error) DeleteFileW(temporary.c_str());
    return error;
}
#endif

FileError Platform::copyFile(const std::string& from, const std::string& to) {
    std::error_code error;
    std::filesystem::copy_file(pathFromUtf8(from), pathFromUtf8(to),
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) return error.message();
    return std::nullopt;
}

void Platform::recordsReport(RecordsOp, const std::string&, const std::string&) {}

}  // namespace yubisaki
