// caption_width.h: how wide a window must be for its caption to show whole.
#pragma once

#include <string>

namespace yubisaki {

// The outer width a window needs to show `caption` whole: the text in the
// caption font, the icon, the close box (and on hosts that draw them, two
// more buttons), the borders and some padding. 0 when the system does not say.
int widthForCaption(const std::wstring& caption);

}  // namespace yubisaki
