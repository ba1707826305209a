// bench_common.h: what the benchmarks share: a records file of their own and a player's keystroke.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/keys.h"
#include "null_platform.h"
#include "shell/program.h"

namespace yubisaki::bench {

// A fresh records file path on disk, in a folder of this process, for what
// runs on a real platform; the file is removed.
inline std::string freshRecordsPath(const std::string& name) {
    // The folder goes when the process ends.
    struct Folder {
        std::filesystem::path path;
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder{[] {
        // mkdtemp names it, so that runs side by side never share it.
        std::string made = (std::filesystem::temp_directory_path() / "yubisaki-bench-XXXXXX").string();
        if (!::mkdtemp(made.data())) throw std::runtime_error("yubisaki bench: no temporary folder");
        return std::filesystem::path(made);
    }()};
    const auto path = folder.path / name;
    std::filesystem::remove(path);
    return path.string();
}

// A records path for the null platform, whose files live in memory. The
// folder does not exist on disk: a file call that reached the file system
// would name it, and the test that watches the benchmarks' system calls
// looks for it.
inline constexpr std::string_view nullPlatformFolder = "/nonexistent/yubisaki-null-platform";
inline std::string nullRecordsPath(const std::string& name) { return std::string(nullPlatformFolder) + "/" + name; }

// One keystroke on the active window, as a player makes it: down, press, up.
inline void keystroke(Program& program, int code, int shift, int character) {
    if (const auto window = program.activeWindow()) program.keystroke(*window, Key{code, shift, character});
}

}  // namespace yubisaki::bench
