// file_lock.cpp: a lock tried again and again, each try a little later, until it is had or patience runs out.
#include "core/file_lock.h"

#include <algorithm>
#include <cerrno>
#include <thread>

#include "core/file_errors.h"

#ifndef _WIN32
#include <sys/file.h>
#endif

namespace yubisaki {

namespace {
constexpr std::string_view lockHeld = translatable("ほかで動いているゆびさき横丁がファイルを使ったままです（");
constexpr std::string_view lockWaited = translatable("秒待っても空きませんでした）");
const std::string patienceSeconds = std::to_string(lockPatience.count() / 1000);
}  // namespace

const std::string lockNotFree = std::string(lockHeld) + patienceSeconds + std::string(lockWaited);

namespace {
// Calls `tryLock` until it says the lock is had (true) or failed (an error),
// sleeping a little longer between tries, never past the deadline.
template <typename TryLock>
FileError retryUntil(std::chrono::milliseconds patience, TryLock tryLock) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + patience;
    std::chrono::milliseconds pause{1};
    for (;;) {
        FileError failure;
        if (tryLock(failure)) return std::nullopt;
        if (failure) return failure;
        const auto now = Clock::now();
        if (now >= deadline) return localized(lockHeld) + patienceSeconds + localized(lockWaited);
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds{50});
    }
}
}  // namespace

#ifdef _WIN32
FileError lockWithin(HANDLE file, std::chrono::milliseconds patience) {
    return retryUntil(patience, [&](FileError& failure) {
        OVERLAPPED whole{};
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole))
            return true;
        if (GetLastError() != ERROR_LOCK_VIOLATION && GetLastError() != ERROR_IO_PENDING) failure = lastError();
        return false;
    });
}
#else
FileError lockWithin(int fd, std::chrono::milliseconds patience) {
    return retryUntil(patience, [&](FileError& failure) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EAGAIN && errno != EINTR) failure = lastError();
        return false;
    });
}
#endif

}  // namespace yubisaki
