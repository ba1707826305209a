// schema.h: the board's tables, version by version; a database is brought up to the last at start.
#pragma once

#include <string_view>
#include <vector>

namespace yubisaki::server {

struct Migration {
    int version;
    std::string_view sqlite;    // statements separated by ";\n"
    std::string_view postgres;  // the same tables in PostgreSQL's words
};

const std::vector<Migration>& migrations();

}  // namespace yubisaki::server
