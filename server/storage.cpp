// storage.cpp: the address decides the kind of database.
#include "server/storage.h"

namespace yubisaki::server {

std::unique_ptr<Storage> openStorage(const std::string& where) {
    if (where.starts_with("postgresql://") || where.starts_with("postgres://")) return openPostgres(where);
    return openSqlite(where);
}

}  // namespace yubisaki::server
