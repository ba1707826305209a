// run_desktop.cpp: the entry point of the desktop front end.
#include <cstdlib>
#include <iostream>
#include <string_view>

#include <QApplication>
#include <QIcon>

#ifdef YUBISAKI_PROBE_X11
#include <xcb/xcb.h>
#endif

#include "core/localized.h"
#include "frontends/desktop/desktop_platform.h"
#include "frontends/desktop/run_desktop.h"

// The icon lives in a static library, whose resources must be pulled in
// by name; the macro works only outside a namespace.
static void loadDesktopResources() { Q_INIT_RESOURCE(desktop); }

namespace yubisaki {

namespace {
bool variableSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Whether Qt will be able to open its display. Qt aborts the process when it
// cannot, so an X display that is named but out of reach is tried first.
bool displayReachable() {
#ifdef YUBISAKI_PROBE_X11
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool usesX11 = (!platform || !*platform || std::string_view(platform).starts_with("xcb")) &&
                         variableSet("DISPLAY") && !variableSet("WAYLAND_DISPLAY");
    if (usesX11) {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        const bool reached = xcb_connection_has_error(connection) == 0;
        xcb_disconnect(connection);
        return reached;
    }
#endif
    return true;
}
}  // namespace

void desktop::prepareApplication() {
    loadDesktopResources();
    QApplication::setApplicationName(QStringLiteral("yubisaki"));
    // Named after the menu entry, by which Wayland compositors find its icon.
    QApplication::setDesktopFileName(QStringLiteral("example.yubisaki.yubisaki"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/yubisaki/yubisaki.png")));
    // Between a game's end and the menu's return no window may be shown;
    // the system alone decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);
}

int runDesktop(const FrontEndOptions& options, int argc, char** argv, const std::optional<std::string>& replay,
               const std::optional<DesktopNotice>& notice) {
    // Qt aborts when it finds no display; say so plainly instead.
    if (!variableSet("DISPLAY") && !variableSet("WAYLAND_DISPLAY") && !variableSet("QT_QPA_PLATFORM")) {
        std::cerr << localized(
            "yubisaki: デスクトップの画面にはディスプレイが必要です（DISPLAY も WAYLAND_DISPLAY もありません）。"
            "--ui terminal なら端末で遊べます。\n");
        return 2;
    }
    if (!displayReachable()) {
        std::cerr << localized("yubisaki: ディスプレイ「") << std::getenv("DISPLAY")
                  << localized("」を開けません。DISPLAY を確かめるか、--ui terminal で端末で遊んでください。\n");
        return 2;
    }
    QApplication application(argc, argv);
    desktop::prepareApplication();
    desktop::DesktopPlatform platform(options);
    if (replay) return platform.replay(*replay);
    return notice ? platform.run(notice->text, notice->title) : platform.run();
}

}  // namespace yubisaki
