// records_check.h: what every records file written must look like, for the checks of fuzzing and soak.
#pragma once

#include <string_view>

#include "core/fixed4.h"

namespace yubisaki::testing {

// 33 lines, each a plain decimal number (no blanks, no trailing zeros) ended by CR LF.
inline bool isWellFormedRecordsFile(std::string_view text) {
    int lines = 0;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        if (end == std::string_view::npos || end == 0) return false;
        const std::string_view line = text.substr(0, end);
        const auto value = Fixed4::parse(line);
        if (!value || value->text() != line) return false;
        ++lines;
        text.remove_prefix(end + 2);
    }
    return lines == 33;
}

}  // namespace yubisaki::testing
