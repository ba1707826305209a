// file_lock.h: an exclusive lock on an open file, waited for a few seconds at most.
#pragma once

#include <chrono>
#include <string>

#include "core/platform.h"

#ifdef _WIN32
#include "core/windows_api.h"
#endif

namespace yubisaki {

// A copy of the program that holds a lock and does not let it go (stopped,
// in a debugger, on a frozen network folder) must not freeze the others:
// they wait this long, then give up and say why.
inline constexpr std::chrono::milliseconds lockPatience{3000};
// The reason given then.
extern const std::string lockNotFree;

// Takes an exclusive advisory lock on the whole file; the reason when it
// cannot, lockNotFree once `patience` has passed with the lock held elsewhere.
#ifdef _WIN32
FileError lockWithin(HANDLE file, std::chrono::milliseconds patience = lockPatience);
#else
FileError lockWithin(int fd, std::chrono::milliseconds patience = lockPatience);
#endif

}  // namespace yubisaki
