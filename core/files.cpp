// files.cpp: the file calls of the seam, on POSIX and on Windows: bounded reads, locked atomic replaces.
#include "core/platform.h"

#include "core/file_errors.h"
#include "core/file_lock.h"
#include "core/paths.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

#ifdef _WIN32
#include "core/windows_api.h"
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#endif

namespace yubisaki {

namespace {
// Another copy can replace the file between our open and our lock; after
// this many such turns in a row something is wrong and the save gives up.
constexpr int lockTurns = 20;
constexpr std::string_view temporaryMark = ".tmp-";
constexpr std::size_t temporaryTagLength = 8;
// A temporary file left for this long by a save that holds no lock on it is
// stale: its save was killed.
constexpr int temporaryStaleSeconds = 10;

constexpr std::string_view readOnlyFile = translatable("読み取り専用のファイルです");
constexpr std::string_view danglingLink = translatable("リンク先のファイルがありません");
constexpr std::string_view busyFile = translatable("ほかのプログラムが置き換え続けています");

// A name for a temporary file beside `name` that fits the folder's limit on
// names; cut on a character boundary, so the name stays UTF-8.
std::string temporaryPrefix(const std::string& name, std::size_t nameLimit) {
    const std::size_t room = nameLimit - temporaryMark.size() - temporaryTagLength;
    std::size_t keep = std::min(name.size(), room);
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return name.substr(0, keep) + std::string(temporaryMark);
}

std::string randomTag() {
    static constexpr std::string_view letters = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device entropy;
    std::string tag;
    for (std::size_t at = 0; at < temporaryTagLength; ++at) tag += letters[entropy() % letters.size()];
    return tag;
}

bool isTemporaryName(std::string_view candidate, std::string_view prefix) {
    return candidate.size() == prefix.size() + temporaryTagLength && candidate.starts_with(prefix);
}

// Reads what `read(buffer, size)` gives, up to `limit` bytes; one byte more
// tells a longer file. `read` sets the error of `contents` when it fails.
template <typename ReadSome>
void readBounded(std::size_t limit, FileContents& contents, ReadSome read) {
    // The buffer grows with what the file holds: a generous limit (the
    // history's) must not cost its size in memory for a small file.
    constexpr std::size_t firstBuffer = 64u << 10;
    std::string text(std::min(limit + 1, firstBuffer), '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == text.size()) {
            if (text.size() > limit) break;
            text.resize(std::min(limit + 1, text.size() * 2));
        }
        const long got = read(text.data() + filled, text.size() - filled);
        if (got < 0) return;
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    contents.cut = filled > limit;
    text.resize(std::min(filled, limit));
    contents.text = std::move(text);
}

// Splits what `read(buffer, size)` gives into lines for `take`; a line
// longer than `longestLine` is passed over without being kept. `read`
// returns 0 at the end and below 0 when it fails.
template <typename ReadSome>
void splitLines(std::size_t longestLine, const LineTaker& take, ReadSome read) {
    std::string chunk(64u << 10, '\0');
    std::string pending;  // the start of a line that the chunk cut
    bool tooLong = false;
    for (;;) {
        const long got = read(chunk.data(), chunk.size());
        if (got < 0) return;
        if (got == 0) break;
        std::string_view rest(chunk.data(), static_cast<std::size_t>(got));
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            const std::string_view piece = rest.substr(0, end);
            if (end != std::string_view::npos && pending.empty() && !tooLong && piece.size() <= longestLine) {
                take(piece, false);  // whole within the chunk: no copy
                rest.remove_prefix(end + 1);
                continue;
            }
            if (!tooLong && pending.size() + piece.size() > longestLine) {
                tooLong = true;
                pending.clear();
            }
            if (!tooLong) pending.append(piece);
            if (end == std::string_view::npos) break;  // the line goes on in the next chunk
            take(pending, tooLong);
            pending.clear();
            tooLong = false;
            rest.remove_prefix(end + 1);
        }
    }
    if (tooLong || !pending.empty()) take(pending, tooLong);  // a last line with no line feed
}

#ifndef _WIN32

bool sameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

FileIdentity placeOf(const struct stat& folder, std::string name) {
    return {static_cast<std::uint64_t>(folder.st_dev), static_cast<std::uint64_t>(folder.st_ino), std::move(name)};
}

// Where an opened path leads, for a later save to compare with.
// Where an opened path leads, for a later save to compare with; why that
// cannot be told (a link that cannot be read), in `failure`.
FileIdentity placeOf(const std::string& path, FileError& failure) {
    std::error_code error;
    const auto resolved = std::filesystem::canonical(pathFromUtf8(path), error);
    struct stat folder {};
    if (error) {
        failure = errnoText(error.value());
        return {};
    }
    if (::stat(utf8FromPath(resolved.parent_path()).c_str(), &folder) != 0) {
        failure = lastError();
        return {};
    }
    return placeOf(folder, utf8FromPath(resolved.filename()));
}

// Closes on every path out.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
    Descriptor& operator=(Descriptor&&) = delete;
    int get() const { return fd_; }
    bool open() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

FileError writeAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return lastError();
        // A write that takes nothing would never end: the disk takes no more.
        if (written == 0)
            return withSystemText(translatable("ディスクがいっぱいです"), localized("書き込めたのは0バイトでした"));
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return std::nullopt;
}

// The opened file, if it is a plain file.
Descriptor checkedForReading(Descriptor fd, FileContents& contents, struct stat& status) {
    if (::fstat(fd.get(), &status) != 0) {
        contents.error = lastError();
        return Descriptor();
    }
    if (!S_ISREG(status.st_mode)) {
        contents.error = localized(notPlainFile);
        return Descriptor();
    }
    return fd;
}

// One open for reading; `again` when the name is there only as a file that
// another copy of the program made after the open failed.
Descriptor openOnce(int folder, const std::string& name, int flags, FileContents& contents, bool& again) {
    Descriptor fd(::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | flags));
    if (fd.open()) return fd;
    const int code = errno;
    struct stat link {};
    if (code != ENOENT) {
        contents.error = errnoText(code);
    } else if (::fstatat(folder, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0) {
        again = !S_ISLNK(link.st_mode);
        contents.error = localized(danglingLink);
    } else if (errno != ENOENT) {
        contents.error = lastError();
    } else {
        contents.missing = true;
        contents.error = errnoText(ENOENT);
    }
    return fd;
}

// Opens a file in `folder` (or by a whole path with AT_FDCWD) for reading
// without waiting on a pipe or a device; a missing file is told apart from a
// dangling link and every other failure.
Descriptor openForReading(int folder, const std::string& name, int flags, FileContents& contents, struct stat& status) {
    for (int attempt = 1;; ++attempt) {
        bool again = false;
        Descriptor fd = openOnce(folder, name, flags, contents, again);
        if (again && attempt < 10) continue;
        if (again) {
            // Made and removed again, over and over: there is no file to read now.
            contents.missing = true;
            contents.error = errnoText(ENOENT);
        }
        if (!fd.open()) return fd;
        contents.error.reset();
        return checkedForReading(std::move(fd), contents, status);
    }
}

void readOpened(int fd, std::size_t limit, FileContents& contents) {
    readBounded(limit, contents, [&](char* buffer, std::size_t size) -> long {
        for (;;) {
            const ssize_t got = ::read(fd, buffer, size);
            if (got >= 0 || errno != EINTR) {
                if (got < 0) contents.error = lastError();
                return static_cast<long>(got);
            }
        }
    });
}

// A save goes through a symbolic link, so a linked records file stays linked.
// Where it leads cannot always be told: then the reason, in `failure`. A
// dangling link is left for the save's open to tell.
std::filesystem::path savedPath(const std::filesystem::path& path, FileError& failure) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return path;
    const auto resolved = std::filesystem::canonical(path, error);
    if (error && error.value() != ENOENT) failure = errnoText(error.value());
    return error ? path : resolved;
}

// Makes a rename or link in the folder durable. A file system that cannot
// flush a folder has nothing more to offer; any other failure is one.
FileError flushFolder(int folder) {
    if (::fsync(folder) == 0 || errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP || errno == ENOSYS)
        return std::nullopt;
    return lastError();
}

// Whether a temporary file was last written before `before`, by the file system's clock.
bool writtenBefore(const struct stat& status, const struct timespec& before) {
    return status.st_mtim.tv_sec < before.tv_sec ||
           (status.st_mtim.tv_sec == before.tv_sec && status.st_mtim.tv_nsec < before.tv_nsec);
}

// Temporary files of ours that an earlier run left when it was killed: only
// those that no save holds locked (a live save locks its own until it is in
// place) and that were last written well before this save began, so that
// no file another copy is still writing or about to put in place is taken.
void removeStaleTemporaries(int folder, const std::string& prefix, const struct timespec& saveBegan) {
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    struct timespec staleBefore = saveBegan;
    staleBefore.tv_sec -= temporaryStaleSeconds;
    while (const dirent* entry = ::readdir(entries)) {
        if (!isTemporaryName(entry->d_name, prefix)) continue;
        const Descriptor temporary(::openat(folder, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        struct stat status {};
        if (!temporary.open() || ::fstat(temporary.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
            !writtenBefore(status, staleBefore) || ::flock(temporary.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        // The name must still be the file that was found unlocked.
        struct stat now {};
        if (::fstatat(folder, entry->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(now, status))
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(entries);
}

// A new file of a name no one else has, in the folder, locked until it is
// closed so that no other copy takes it for stale; the umask sets its mode.
Descriptor createTemporary(int folder, const std::string& prefix, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix + randomTag();
        Descriptor fd(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
        if (fd.open()) {
            // Another copy's look at it holds the lock for a moment only.
            if (FileError error = lockWithin(fd.get())) {
                ::unlinkat(folder, name.c_str(), 0);
                errno = EWOULDBLOCK;
                return Descriptor();
            }
            return fd;
        }
        if (errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return Descriptor();
}

// The file a save replaces, opened in its folder and locked, with what it
// holds read into `current`; not open when there is no file to lock.
struct LockedFile {
    Descriptor fd;
    FileError error;
    bool replacedMeanwhile = false;  // another copy put a new file there while we waited: lock that one
};

LockedFile lockForSave(int folder, const std::string& name, std::size_t limit, FileContents& current,
                       struct stat& status) {
    LockedFile locked{openForReading(folder, name, O_NOFOLLOW, current, status), std::nullopt};
    if (!locked.fd.open()) return locked;
    // The lock holds off other copies until the new file is in place.
    if ((locked.error = lockWithin(locked.fd.get()))) return locked;
    struct stat now {};
    if (::fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(now, status)) {
        locked.replacedMeanwhile = true;
        return locked;
    }
    readOpened(locked.fd.get(), limit, current);
    return locked;
}

// Writes the new contents into the temporary file and flushes them to disk;
// the new file takes the mode and owner of the one it replaces, if any.
FileError fillTemporary(const Descriptor& out, const FileUpdate& next, const struct stat* replaced) {
    FileError error = next.writer ? next.writer([&](std::string_view piece) { return writeAll(out.get(), piece); })
                                  : writeAll(out.get(), next.contents);
    if (!error && replaced) {
        // A change of owner that only root may make is left undone for others.
        if (::fchmod(out.get(), replaced->st_mode & 07777) != 0) error = lastError();
        if (::fchown(out.get(), replaced->st_uid, replaced->st_gid) != 0 && errno != EPERM && !error)
            error = lastError();
    }
    if (!error && ::fsync(out.get()) != 0) error = lastError();
    return error;
}

struct Placed {
    FileError error;
    // Another copy created the file first (merge with it), or took our
    // temporary file for stale: either way the save starts again.
    bool startAgain = false;
};

// Moves the filled temporary file to the name: over the old file, or,
// where there was none, only if no other copy created one meanwhile.
Placed putInPlace(int folder, const std::string& temporary, const std::string& name, bool replacing) {
    if (replacing) {
        if (::renameat(folder, temporary.c_str(), folder, name.c_str()) == 0) return {};
        const int code = errno;
        ::unlinkat(folder, temporary.c_str(), 0);
        if (code == ENOENT) return {std::nullopt, true};
        return {errnoText(code)};
    }
    const int linked = ::linkat(folder, temporary.c_str(), folder, name.c_str(), 0);
    const int code = errno;
    ::unlinkat(folder, temporary.c_str(), 0);
    if (linked != 0 && (code == EEXIST || code == ENOENT)) return {std::nullopt, true};
    if (linked != 0) return {errnoText(code)};
    return {};
}

// One turn of a save: lock, read, update, write aside, put in place.
// Nothing when another copy got in between: the save starts again.
std::optional<FileReplaced> saveOnce(int folder, const struct stat& folderStatus, const std::string& name,
                                     const std::string& prefix, std::size_t limit, const FileUpdater& update,
                                     const struct timespec& saveBegan) {
    FileContents current;
    current.identity = placeOf(folderStatus, name);
    struct stat status {};
    const LockedFile locked = lockForSave(folder, name, limit, current, status);
    if (locked.error) return FileReplaced{locked.error, {}};
    if (locked.replacedMeanwhile) return std::nullopt;
    const bool exists = locked.fd.open();
    if (!exists && !current.missing) return FileReplaced{current.error, {}};
    if (exists && current.error) return FileReplaced{current.error, {}};
    if (exists && (status.st_mode & 0222) == 0) return FileReplaced{localized(readOnlyFile), {}};

    const FileUpdate next = update(current);
    if (next.refusal) return FileReplaced{next.refusal, {}};
    if (next.unchanged) return FileReplaced{std::nullopt, current.identity};

    if (exists) removeStaleTemporaries(folder, prefix, saveBegan);
    std::string temporary;
    // Open, and so locked, until it is in place; what a close could still
    // report is already past the flush to disk.
    const Descriptor out = createTemporary(folder, prefix, temporary);
    if (!out.open()) return FileReplaced{lastError(), {}};
    if (FileError error = fillTemporary(out, next, exists ? &status : nullptr)) {
        ::unlinkat(folder, temporary.c_str(), 0);
        return FileReplaced{std::move(error), {}};
    }
    const Placed placed = putInPlace(folder, temporary, name, exists);
    if (placed.startAgain) return std::nullopt;
    if (placed.error) return FileReplaced{placed.error, {}};
    // The new file is in place, but a failed flush leaves it unsure on the
    // disk: told as a failure, so that the player saves again.
    if (FileError error = flushFolder(folder)) return FileReplaced{std::move(error), {}};
    return FileReplaced{std::nullopt, current.identity};
}

#else
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~Handle() {
        if (open()) CloseHandle(handle_);
    }
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    Handle& operator=(Handle&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    HANDLE get() const { return handle_; }
    bool open() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool close() { return CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != 0; }

private:
    HANDLE handle_;
};

FileError writeAll(HANDLE file, std::string_view contents) {
    while (!contents.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(contents.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, contents.data(), chunk, &written, nullptr)) return lastError();
        if (written == 0)
            return withSystemText(translatable("ディスクがいっぱいです"), localized("書き込めたのは0バイトでした"));
        contents.remove_prefix(written);
    }
    return std::nullopt;
}

// Shared so that another copy can read, lock and replace it meanwhile.
Handle openForReading(const std::wstring& path, FileContents& contents, BY_HANDLE_FILE_INFORMATION& information) {
    Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.open()) {
        const DWORD code = GetLastError();
        contents.error = lastError();
        contents.missing = code == ERROR_FILE_NOT_FOUND;
        return file;
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.get(), &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        contents.error = localized(notPlainFile);
        return Handle();
    }
    return file;
}

std::uint64_t fileIndex(const BY_HANDLE_FILE_INFORMATION& information) {
    return (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
}

// Where an opened file lies: its folder and its name there.
FileIdentity placeOf(HANDLE file) {
    std::wstring full(32768, L'\0');
    const DWORD length =
        GetFinalPathNameByHandleW(file, full.data(), static_cast<DWORD>(full.size()), FILE_NAME_NORMALIZED);
    if (length == 0 || length >= full.size()) return {};
    full.resize(length);
    const std::filesystem::path resolved(full);
    const Handle folder(CreateFileW(resolved.parent_path().wstring().c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!folder.open() || !GetFileInformationByHandle(folder.get(), &information)) return {};
    return {information.dwVolumeSerialNumber, fileIndex(information), utf8FromPath(resolved.filename())};
}

void readOpened(HANDLE file, std::size_t limit, FileContents& contents) {
    readBounded(limit, contents, [&](char* buffer, std::size_t size) -> long {
        DWORD got = 0;
        if (!ReadFile(file, buffer, static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30)), &got, nullptr)) {
            contents.error = lastError();
            return -1;
        }
        return static_cast<long>(got);
    });
}

// The number of the file a path names now, 0 when none.
std::uint64_t fileIndexAt(const std::wstring& path) {
    FileContents contents;
    BY_HANDLE_FILE_INFORMATION information{};
    const Handle file = openForReading(path, contents, information);
    return file.open() ? fileIndex(information) : 0;
}
#endif
}  // namespace

#ifndef _WIN32
FileContents Platform::readFile(const std::string& path, std::size_t limit) {
    FileContents contents;
    struct stat status {};
    const Descriptor fd = openForReading(AT_FDCWD, path, 0, contents, status);
    if (!fd.open()) return contents;
    // A file whose place cannot be told could not be told from another later.
    contents.identity = placeOf(path, contents.error);
    if (contents.error) return contents;
    readOpened(fd.get(), limit, contents);
    return contents;
}

FileLines Platform::readLines(const std::string& path, std::size_t longestLine, const LineTaker& take) {
    FileContents contents;
    struct stat status {};
    const Descriptor fd = openForReading(AT_FDCWD, path, 0, contents, status);
    if (!fd.open()) return {contents.error, contents.missing};
    FileLines lines;
    splitLines(longestLine, take, [&](char* buffer, std::size_t size) -> long {
        for (;;) {
            const ssize_t got = ::read(fd.get(), buffer, size);
            if (got >= 0 || errno != EINTR) {
                if (got < 0) lines.error = lastError();
                return static_cast<long>(got);
            }
        }
    });
    return lines;
}

FileReplaced Platform::replaceFile(const std::string& path, std::size_t limit, const FileUpdater& update) {
    // Everything below works in the folder the path leads to now, opened
    // once, so that no link swapped in midway can steer the save elsewhere.
    FileError unknownPlace;
    const std::filesystem::path target = savedPath(pathFromUtf8(path), unknownPlace);
    if (unknownPlace) return {std::move(unknownPlace), {}};
    const std::string folderText = utf8FromPath(target.parent_path());
    const std::string name = utf8FromPath(target.filename());
    const Descriptor folder(::open(folderText.empty() ? "." : folderText.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat folderStatus {};
    if (!folder.open() || ::fstat(folder.get(), &folderStatus) != 0) return {lastError(), {}};
    const long nameLimit = ::fpathconf(folder.get(), _PC_NAME_MAX);
    const std::string prefix = temporaryPrefix(name, nameLimit > 0 ? static_cast<std::size_t>(nameLimit) : 255);

    struct timespec began {};
    ::clock_gettime(CLOCK_REALTIME, &began);  // the clock of the files' times
    for (int turn = 0; turn < lockTurns; ++turn)
        if (auto saved = saveOnce(folder.get(), folderStatus, name, prefix, limit, update, began))
            return std::move(*saved);
    return {localized(busyFile), {}};
}
#else
FileContents Platform::readFile(const std::string& path, std::size_t limit) {
    FileContents contents;
    BY_HANDLE_FILE_INFORMATION information{};
    const Handle file = openForReading(pathFromUtf8(path).wstring(), contents, information);
    if (!file.open()) return contents;
    contents.identity = placeOf(file.get());
    readOpened(file.get(), limit, contents);
    return contents;
}

FileLines Platform::readLines(const std::string& path, std::size_t longestLine, const LineTaker& take) {
    FileContents contents;
    BY_HANDLE_FILE_INFORMATION information{};
    const Handle file = openForReading(pathFromUtf8(path).wstring(), contents, information);
    if (!file.open()) return {contents.error, contents.missing};
    FileLines lines;
    splitLines(longestLine, take, [&](char* buffer, std::size_t size) -> long {
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer, static_cast<DWORD>(size), &got, nullptr)) {
            lines.error = lastError();
            return -1;
        }
        return static_cast<long>(got);
    });
    return lines;
}

FileReplaced Platform::replaceFile(const std::string& path, std::size_t limit, const FileUpdater& update) {
    // Wide paths throughout, so any folder name works. The temporary file is
    // flushed to disk before it takes the target's place in one move;
    // ReplaceFileW keeps the attributes and the access rights of the old file.
    const std::filesystem::path targetPath = pathFromUtf8(path);
    const std::wstring target = targetPath.wstring();
    const std::filesystem::path folder = targetPath.parent_path();
    const std::string prefix = temporaryPrefix(utf8FromPath(targetPath.filename()), MAX_PATH - 1);
    const auto staleBefore =
        std::filesystem::file_time_type::clock::now() - std::chrono::seconds(temporaryStaleSeconds);

    for (int turn = 0; turn < lockTurns; ++turn) {
        FileContents current;
        BY_HANDLE_FILE_INFORMATION information{};
        Handle locked = openForReading(target, current, information);
        if (locked.open()) {
            if (FileError error = lockWithin(locked.get())) return {std::move(error), {}};
            if (fileIndexAt(target) != fileIndex(information)) continue;
            current.identity = placeOf(locked.get());
            readOpened(locked.get(), limit, current);
        }
        const bool exists = locked.open();
        if (!exists && !current.missing) return {current.error, {}};
        if (exists && current.error) return {current.error, {}};
        if (exists && (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) return {localized(readOnlyFile), {}};

        const FileUpdate next = update(current);
        if (next.refusal) return {next.refusal, {}};
        if (next.unchanged) return {std::nullopt, current.identity};

        // A live save's temporary file is open without sharing, so it cannot
        // be deleted; one closed a moment ago is young, and left alone too.
        std::error_code ignored;
        if (exists)
            for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ignored))
                if (isTemporaryName(utf8FromPath(entry.path().filename()), prefix) && entry.is_regular_file(ignored) &&
                    entry.last_write_time(ignored) < staleBefore)
                    DeleteFileW(entry.path().wstring().c_str());
        std::wstring temporary;
        Handle out;
        for (int attempt = 0; attempt < 100 && !out.open(); ++attempt) {
            temporary = (folder / pathFromUtf8(prefix + randomTag())).wstring();
            out = Handle(
                CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!out.open() && GetLastError() != ERROR_FILE_EXISTS) break;
        }
        if (!out.open()) return {lastError(), {}};
        FileError error = next.writer ? next.writer([&](std::string_view piece) { return writeAll(out.get(), piece); })
                                      : writeAll(out.get(), next.contents);
        if (!error && !FlushFileBuffers(out.get())) error = lastError();
        if (!out.close() && !error) error = lastError();
        if (!error && exists && !ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, 0, nullptr, nullptr))
            error = lastError();
        bool madeMeanwhile = false;
        if (!error && !exists && !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
            // Create only: a file that another copy made meanwhile is merged on the next turn.
            madeMeanwhile = GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_FILE_EXISTS;
            error = lastError();
        }
        if (error) DeleteFileW(temporary.c_str());
        if (madeMeanwhile) continue;
        if (error) return {error, {}};
        if (locked.open()) {
            OVERLAPPED whole{};
            UnlockFileEx(locked.get(), 0, MAXDWORD, MAXDWORD, &whole);
        }
        FileContents written;
        BY_HANDLE_FILE_INFORMATION writtenInformation{};
        const Handle file = openForReading(target, written, writtenInformation);
        return {std::nullopt, file.open() ? placeOf(file.get()) : FileIdentity{}};
    }
    return {localized(busyFile), {}};
}
#endif

}  // namespace yubisaki
