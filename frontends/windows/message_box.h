// message_box.h: the system's message box with Japanese buttons, opened clear of the bar it is about.
#pragma once

#include <optional>

#include "core/windows_api.h"

namespace yubisaki {

// MessageBoxW whose buttons read はい, いいえ and OK whatever the system's
// language, and which opens where it does not cover `owner` (inside the
// work area of owner's monitor). With no owner it opens where the system
// puts it, kept on screen. Its text and buttons show whole in a font with
// their glyphs. With `closeAfterMs` the box closes itself after that long,
// answered as its default button (Yes or OK).
int japaneseMessageBox(HWND owner, const wchar_t* text, const wchar_t* title, UINT type,
                       std::optional<int> closeAfterMs = std::nullopt);

}  // namespace yubisaki
