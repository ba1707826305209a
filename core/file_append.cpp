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

bool endsTorn(int fd, off_t size) {
    char last = '\n';
    return size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n';
}

FileAppend appendUnderLock(const std::string& path, std::string_view line) {
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return {lastError()};
    struct stat before {};
    FileAppend result;
    if (::fstat(fd, &before) != 0)
        result.error = lastError();
    else if (!S_ISREG(before.st_mode))
        result.error = notPlainFile;
    if (result.error) {
        ::close(fd);
        return result;
    }
    std::string text = endsTorn(fd, before.st_size) ? "\n" : "";
    text.append(line).push_back('\n');
    // One write: a short one means a full disk, and is told as a failure.
    ssize_t written = -1;
    do written = ::write(fd, text.data(), text.size());
    while (written < 0 && errno == EINTR);
    if (written != static_cast<ssize_t>(text.size()))
        result.error = written < 0 ? lastError() : partlyWritten;
    else if (::fdatasync(fd) != 0)
        result.error = lastError();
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

bool endsTorn(HANDLE file, LONGLONG size) {
    if (size <= 0) return false;
    LARGE_INTEGER at{};
    at.QuadPart = size - 1;
    char last = '\n';
    DWORD read = 0;
    return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && ReadFile(file, &last, 1, &read, nullptr) && read == 1 &&
           last != '\n';
}

FileAppend appendUnderLock(const std::string& path, std::string_view line) {
    // Append-only access: every write goes to the end of the file.
    HANDLE file = CreateFileW(pathFromUtf8(path).wstring().c_str(), GENERIC_READ | FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {lastError()};
    FileAppend result;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) result.error = lastError();
    std::string text = !result.error && endsTorn(file, size.QuadPart) ? "\n" : "";
    text.append(line).push_back('\n');
    DWORD written = 0;
    if (!result.error &&
        (!WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) || written != text.size()))
        result.error = written == 0 ? lastError() : partlyWritten;
    if (!result.error && !FlushFileBuffers(file)) result.error = lastError();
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
