// platform.cpp: window names and the POSIX file operations of the seam.
#include "platform/platform.h"

#include "platform/paths.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace yubisaki {

namespace {
// windowName indexes this array through windowIndex, so the names must stand in the order of those
// indexes. windowFromName reads the same array backwards, which keeps the two directions in step.
constexpr std::array<std::string_view, windowCount> windowNames{
    "Fmain", "Fhae", "Fren", "Fsec", "Felse", "FVS", "Fneo"};

// Call it straight after the failing call, since a later library call may overwrite errno.
std::string errnoText() { return std::strerror(errno); }

#ifndef _WIN32
// write may take only part of the data, so the loop goes on with the rest until nothing is left.
// Empty contents succeed without a write.
FileError writeAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            // A signal interrupted the call before any byte was written, so the same piece is
            // tried again.
            if (errno == EINTR) continue;
            return errnoText();
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return std::nullopt;
}
#endif
}  // namespace

std::string_view windowName(WindowId window) { return windowNames[windowIndex(window)]; }

// The match is exact, upper and lower case included; an unknown name gives no window.
std::optional<WindowId> windowFromName(std::string_view name) {
    for (WindowId window : allWindows)
        if (windowName(window) == name) return window;
    return std::nullopt;
}

bool Platform::fileExists(const std::string& path) {
    // The error code overload keeps a failed lookup from throwing; the answer is then false, as it
    // is for a folder.
    std::error_code ignored;
    return std::filesystem::is_regular_file(pathFromUtf8(path), ignored);
}

std::optional<std::string> Platform::readFile(const std::string& path, std::string& error) {
    std::ifstream in(pathFromUtf8(path), std::ios::binary);
    if (!in) {
        error = errnoText();
        return std::nullopt;
    }
    std::ostringstream contents;
    contents << in.rdbuf();
    // An empty file is no error: the copy sets the fail bit on the string stream, not the bad bit
    // on the input, and the result is an empty string.
    if (in.bad()) {
        error = errnoText();
        return std::nullopt;
    }
    return contents.str();
}

#ifndef _WIN32
// Each step runs its check only while there is no error, so the caller learns of the first failure
// and the target is renamed over only after a full write, flush and close.
FileError Platform::replaceFile(const std::string& path, std::string_view contents) {
    // Write a temporary file beside the target, flush it to disk and rename
    // it over the target: a crash leaves either the old file or the new one.
    const std::string temporary = path + ".tmp";
    // O_TRUNC clears what an interrupted earlier save may have left under the temporary name.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return errnoText();
    FileError error = writeAll(fd, contents);
    if (!error && ::fsync(fd) != 0) error = errnoText();
    // The descriptor is closed even after a failed write; only the message of the earlier error is
    // kept.
    if (::close(fd) != 0 && !error) error = errnoText();
    if (!error && ::rename(temporary.c_str(), path.c_str()) != 0) error = errnoText();
    if (error) {
        ::unlink(temporary.c_str());
        return error;
    }
    // Make the rename itself durable.
    const std::string folder = utf8FromPath(pathFromUtf8(path).parent_path());
    // A bare file name has no parent folder, so the current one is opened. From here on failures
    // are not reported, because the new file is already in place.
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}
#endif

FileError Platform::copyFile(const std::string& from, const std::string& to) {
    std::error_code error;
    // An existing target is overwritten, and failure comes back as a message instead of an
    // exception.
    std::filesystem::copy_file(pathFromUtf8(from), pathFromUtf8(to),
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) return error.message();
    return std::nullopt;
}

void Platform::recordsReport(RecordsOp, const std::string&, const std::string&) {}

}  // namespace yubisaki
