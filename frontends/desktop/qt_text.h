// qt_text.h: the system's UTF-8 texts as Qt strings.
#pragma once

#include <string_view>

#include <QString>

namespace yubisaki::desktop {

inline QString qtText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace yubisaki::desktop
