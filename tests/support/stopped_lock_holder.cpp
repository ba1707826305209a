// stopped_lock_holder.cpp: the child takes the lock before it stops; the parent waits for the stop.
#include "support/stopped_lock_holder.h"

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace yubisaki::testing {

StoppedLockHolder::StoppedLockHolder(const std::string& path) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) _exit(1);
        ::raise(SIGSTOP);
        _exit(0);
    }
    if (child < 0) return;
    int status = 0;
    if (::waitpid(child, &status, WUNTRACED) == child && WIFSTOPPED(status)) {
        process_ = child;
        return;
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
}

void StoppedLockHolder::letGo() {
    if (process_ <= 0) return;
    ::kill(process_, SIGKILL);
    int status = 0;
    ::waitpid(process_, &status, 0);
    process_ = -1;
}

}  // namespace yubisaki::testing
