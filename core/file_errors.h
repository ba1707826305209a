// file_errors.h: why a file call failed, told to the player: in Japanese for the common causes, the system's own text after it.
#pragma once

#include <string>
#include <string_view>

#include "core/localized.h"

namespace yubisaki {

// In Japanese, as the program's state keeps texts; told through localized().
inline const std::string notPlainFile{translatable("通常のファイルではありません")};
// A write that the disk took only part of: a full disk, told as a failure.
inline const std::string partlyWritten{translatable("ディスクがいっぱいです（一部しか書き込めませんでした）")};
// A file that gave less than its size says it holds: it changed under us, or the disk failed.
inline const std::string partlyRead{translatable("ファイルを最後まで読めませんでした")};

// `reason` in the player's language, with the system's own text in brackets after it.
std::string withSystemText(std::string_view reason, const std::string& systemText);

// The reason of the last failed call (errno; GetLastError on Windows).
std::string lastError();
#ifndef _WIN32
std::string errnoText(int code);
#endif

}  // namespace yubisaki
