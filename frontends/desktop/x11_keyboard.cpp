// x11_keyboard.cpp: the XKB per-client flag of detectable auto-repeat, set on Qt's X connection.
#include "frontends/desktop/x11_keyboard.h"

#include <cstdint>
#include <cstdlib>

#include <QGuiApplication>

#ifdef YUBISAKI_XCB_XKB
#include <xcb/xcb.h>
// A member of one of its structures is named `explicit`, a keyword of C++.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#endif

namespace yubisaki::desktop {

bool enableDetectableAutoRepeat() {
#ifdef YUBISAKI_XCB_XKB
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return false;
    xcb_xkb_use_extension_reply_t* use = xcb_xkb_use_extension_reply(
        connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
    const bool supported = use && use->supported;
    std::free(use);
    if (!supported) return false;
    constexpr std::uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    xcb_xkb_per_client_flags_reply_t* reply = xcb_xkb_per_client_flags_reply(
        connection, xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr);
    const bool enabled = reply && (reply->value & flag) != 0;
    std::free(reply);
    return enabled;
#else
    return false;
#endif
}

}  // namespace yubisaki::desktop
