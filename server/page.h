// page.h: the server's own web page, GET /.
#pragma once

#include <string>

namespace yubisaki::server {

const std::string& boardPage();

}  // namespace yubisaki::server
