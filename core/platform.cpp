// platform.cpp: window names and the seam's default report (the file calls are in files.cpp).
#include "core/platform.h"

namespace yubisaki {

namespace {
constexpr std::array<std::string_view, windowCount> windowNames{"Fmain", "Fhae", "Fren", "Fsec",
                                                                "Felse", "FVS",  "Fneo"};
}  // namespace

std::string_view windowName(WindowId window) { return windowNames[windowIndex(window)]; }

void Platform::recordsReport(RecordsOp, const std::string&, const std::string&) {}

}  // namespace yubisaki
