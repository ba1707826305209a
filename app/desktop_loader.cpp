// desktop_loader.cpp: finds and starts the desktop module, so that only a desktop run maps Qt.
#include <dlfcn.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/desktop_loader.h"

#include "core/localized.h"
#include "core/program_folder.h"
#include "core/paths.h"

namespace yubisaki {

namespace {
using RunDesktop = int (*)(const FrontEndOptions*, const char*, const char*, int, char**);

// Beside the program in a build folder; once installed, under lib/yubisaki
// or, as Debian's games policy has it, lib/games/yubisaki (/usr/games/yubisaki
// with /usr/lib/games/yubisaki/).
std::vector<std::filesystem::path> moduleCandidates() {
    const std::filesystem::path folder = pathFromUtf8(programFolder());
    const std::filesystem::path lib = folder.parent_path() / "lib";
    return {folder / YUBISAKI_DESKTOP_MODULE, lib / "yubisaki" / YUBISAKI_DESKTOP_MODULE,
            lib / "games" / "yubisaki" / YUBISAKI_DESKTOP_MODULE};
}
}  // namespace

bool desktopModuleAvailable() {
    std::error_code ignored;
    for (const auto& candidate : moduleCandidates())
        if (std::filesystem::is_regular_file(candidate, ignored)) return true;
    return false;
}

int runDesktopModule(const FrontEndOptions& options, const std::optional<std::string>& notice,
                     const std::optional<std::string>& replay, int argc, char** argv) {
    std::string reasons;
    for (const auto& candidate : moduleCandidates()) {
        void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            reasons += std::string("\n  ") + ::dlerror();
            continue;
        }
        const auto run = reinterpret_cast<RunDesktop>(::dlsym(module, "yubisaki_run_desktop"));
        if (!run) {
            reasons += "\n  " + candidate.string() + localized(": 入口（yubisaki_run_desktop）がありません");
            ::dlclose(module);
            continue;
        }
        // Qt's threads and handlers outlive the call: the module stays loaded.
        return run(&options, notice ? notice->c_str() : nullptr, replay ? replay->c_str() : nullptr, argc, argv);
    }
    std::cerr << localized("yubisaki: デスクトップの画面を読み込めませんでした:") << reasons << "\n";
    // Packaged, the module comes in a package of its own, which a player may not have installed.
    if (!desktopModuleAvailable())
        std::cerr << localized("デスクトップの画面はパッケージ yubisaki-desktop に入っています。入れると遊べます。\n");
    std::cerr << localized("--ui terminal なら端末で遊べます。\n");
    return 2;
}

}  // namespace yubisaki
