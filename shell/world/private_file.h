// private_file.h: a new file that only its owner may read: the player's key.
#pragma once

#include <optional>
#include <string>

namespace yubisaki::world {

// Makes `path` with `text` in it, never over a file that is there, readable
// and writable by the current user alone: mode 0600 on POSIX; on Windows a
// protected DACL with one entry, the current user's, so that nothing is
// inherited from the folder. It appears whole or not at all (two copies of
// the program at once: one makes it, the other finds it there), and its text
// is on the disk when it returns; a failure leaves nothing. Empty when made,
// else the system's reason.
std::optional<std::string> makePrivateFile(const std::string& path, const std::string& text);

}  // namespace yubisaki::world
