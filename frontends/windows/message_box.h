// message_box.h: the system's message box with Japanese buttons, opened clear of the bar it is about.
#pragma once

#include "core/windows_api.h"

namespace yubisaki {

// MessageBoxW whose buttons read はい, いいえ and OK whatever the system's
// language, and which opens where it does not cover `owner` (inside the
// work area of owner's monitor). With no owner it opens where the system
// puts it, kept on screen.
int japaneseMessageBox(HWND owner, const wchar_t* text, const wchar_t* title, UINT type);

}  // namespace yubisaki
