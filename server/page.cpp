// page.cpp: the page, built into the program from page/index.html.
#include "server/page.h"

namespace yubisaki::server {

namespace {
#include "server_page.inc"
}  // namespace

const std::string& boardPage() {
    static const std::string page(pageText);
    return page;
}

}  // namespace yubisaki::server
