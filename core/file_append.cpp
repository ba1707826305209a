// file_append.cpp: appending lines to a file that several copies of the program share, and rewriting it under the same lock.
#include "core/platform.h"

#include <cerrno>

#include "core/file_errors.h"
#include "core/file_lock.h"
#include "core/paths.h"

#ifdef _WIN32
#include "core/windows_api.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace yubisaki {

namespace {

// The lock lives in a file of its own beside the shared one: a rewrite
// replaces the shared file, and a lock held on the old one would guard nothing.
std::string lockPathOf(const std::string& path) { return path + ".lock"; }

#ifndef _WIN32
class FileLock {
public:
    explicit FileLock(const std::string& path) {
        fd_ = ::open(lockPathOf(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            error_ = lastError();
            return;
        }
        error_ = lockWithin(fd_);
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    const FileError& error() const { return error_; }

private:
    int fd_ = -1;
    FileError error_;
};

// One write, and more for what a short one left (the disk filling up takes part of it).
FileError writeWhole(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return lastError();
        if (written == 0) return localized(partlyWritten);
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return std::nullopt;
}

// Whether the last line has no line end, so that the next must start with
// one; a file whose last byte cannot be read takes no line: it could run
// into the torn one and be lost.
FileError endsTorn(int fd, off_t size, bool& torn) {
    char last = '\n';
    ssize_t got = 0;
    do got = size > 0 ? ::pread(fd, &last, 1, size - 1) : 0;
    while (got < 0 && errno == EINTR);
    if (got < 0) return lastError();
    if (size > 0 && got != 1) return localized(partlyRead);
    torn = last != '\n';
    return std::nullopt;
}

FileAppend appendUnderLock(const std::string& path, std::string_view line) {
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return {lastError()};
    struct stat before {};
    FileAppend result;
    if (::fstat(fd, &before) != 0)
        result.error = lastError();
    else if (!S_ISREG(before.st_mode))
        result.error = localized(notPlainFile);
    if (result.error) {
        ::close(fd);
        return result;
    }
    bool torn = false;
    result.error = endsTorn(fd, before.st_size, torn);
    if (result.error) {
        ::close(fd);
        return result;
    }
    std::string text = torn ? "\n" : "";
    text.append(line).push_back('\n');
    result.error = writeWhole(fd, text);
    if (!result.error && ::fdatasync(fd) != 0) result.error = lastError();
    // The line is kept whole or not at all: what part of it the disk took
    // is cut off again, so that the file holds it only when the append says so.
    if (result.error && ::ftruncate(fd, before.st_size) != 0) {
        // Then part of the line stays, with no line end: read as torn, never as data.
    }
    struct stat after {};
    if (!result.error && ::fstat(fd, &after) == 0) result.size = static_cast<std::uint64_t>(after.st_size);
    ::close(fd);
    return result;
}
#else
class FileLock {
public:
    explicit FileLock(const std::string& path) {
        handle_ = CreateFileW(pathFromUtf8(lockPathOf(path)).wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE) {
            error_ = lastError();
            return;
        }
        error_ = lockWithin(handle_);
    }
    ~FileLock() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);  // closing lets the lock go
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    const FileError& error() const { return error_; }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    FileError error_;
};

// As on POSIX: a file whose last byte cannot be read takes no line.
FileError endsTorn(HANDLE file, LONGLONG size, bool& torn) {
    torn = false;
    if (size <= 0) return std::nullopt;
    LARGE_INTEGER at{};
    at.QuadPart = size - 1;
    char last = '\n';
    DWORD read = 0;
    if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN) || !ReadFile(file, &last, 1, &read, nullptr))
        return lastError();
    if (read != 1) return localized(partlyRead);
    torn = last != '\n';
    return std::nullopt;
}

FileAppend appendUnderLock(const std::string& path, std::string_view line) {
    // Written at the end, found under the lock; write access, so that a
    // line the disk took only part of can be cut off again.
    HANDLE file = CreateFileW(pathFromUtf8(path).wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {lastError()};
    FileAppend result;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) result.error = lastError();
    bool torn = false;
    if (!result.error) result.error = endsTorn(file, size.QuadPart, torn);
    std::string text = torn ? "\n" : "";
    text.append(line).push_back('\n');
    if (!result.error && !SetFilePointerEx(file, size, nullptr, FILE_BEGIN)) result.error = lastError();
    for (std::string_view rest = text; !result.error && !rest.empty();) {
        DWORD written = 0;
        if (!WriteFile(file, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr))
            result.error = lastError();
        else if (written == 0)
            result.error = localized(partlyWritten);
        rest.remove_prefix(written);
    }
    if (!result.error && !FlushFileBuffers(file)) result.error = lastError();
    // The line is kept whole or not at all, so that the file holds it only when the append says so.
    if (result.error && SetFilePointerEx(file, size, nullptr, FILE_BEGIN)) SetEndOfFile(file);
    if (!result.error && GetFileSizeEx(file, &size)) result.size = static_cast<std::uint64_t>(size.QuadPart);
    CloseHandle(file);
    return result;
}
#endif

}  // namespace

FileAppend Platform::appendLine(const std::string& path, std::string_view line) {
    const FileLock lock(path);
    if (lock.error()) return {lock.error()};
    return appendUnderLock(path, line);
}

FileError Platform::rewriteFile(const std::string& path, const std::function<FileUpdate()>& rewrite) {
    const FileLock lock(path);
    if (lock.error()) return lock.error();
    // Nothing of the file is read here: `rewrite` reads it as it needs.
    return replaceFile(path, 0,
                       [&](const FileContents& current) {
                           if (current.missing) return FileUpdate{.unchanged = true};
                           return rewrite();
                       })
        .error;
}

}  // namespace yubisaki
