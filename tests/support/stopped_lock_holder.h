// stopped_lock_holder.h: another process that takes a file's lock and stops, as a copy in a debugger would.
#pragma once

#include <string>

#include <sys/types.h>

namespace yubisaki::testing {

// Forks a process that takes an exclusive lock (flock) on `path`, made if
// need be, and stops itself with SIGSTOP; returns once it is stopped with
// the lock held. The lock goes with the process, which is killed when this
// goes, or earlier by letGo().
class StoppedLockHolder {
public:
    explicit StoppedLockHolder(const std::string& path);
    ~StoppedLockHolder() { letGo(); }
    StoppedLockHolder(const StoppedLockHolder&) = delete;
    StoppedLockHolder& operator=(const StoppedLockHolder&) = delete;

    bool holding() const { return process_ > 0; }
    void letGo();

private:
    pid_t process_ = -1;
};

}  // namespace yubisaki::testing
