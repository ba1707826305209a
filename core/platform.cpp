// platform.cpp: the seam's default report (the file calls are in files.cpp).
#include "core/platform.h"

namespace yubisaki {

void Platform::recordsReport(RecordsOp, const std::string&, const std::string&) {}

}  // namespace yubisaki
