// caption_width.h: how wide a window must be for its caption to show whole.
#pragma once

#include <string>

#include "core/windows_api.h"

namespace yubisaki {

// The outer width a window needs to show `caption` whole: the text in the
// caption font, the icon, the close box (and on hosts that draw them, two
// more buttons), the borders and some padding. 0 when the system does not say.
int widthForCaption(const std::wstring& caption);

// For the tests under Wine: when YUBISAKI_CAPTION_REPORT names a file,
// appends one line for a caption: `what` (which caption it is), the caption,
// its width in the caption font, the room a bar `outerWidth` wide leaves for
// it (in pixels) and "whole" or "cut", tab-separated, in UTF-8.
void reportCaptionForTests(const std::wstring& what, const std::wstring& caption, int outerWidth);
// Whether YUBISAKI_CAPTION_REPORT names a file.
bool captionReportAsked();
// The same for a caption `window` shows, in the room of its bar as it is.
void reportCaptionForTests(HWND window, const std::wstring& what, const std::wstring& caption);

}  // namespace yubisaki
