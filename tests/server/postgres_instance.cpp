// postgres_instance.cpp: one database per test, named after the process and a count, made with CREATE DATABASE.
#include "postgres_instance.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "support/temporary_folder.h"

namespace yubisaki::testing {

PostgresInstance* PostgresInstance::shared() {
    static const std::unique_ptr<PostgresInstance> instance = []() -> std::unique_ptr<PostgresInstance> {
        const char* folder = std::getenv("YUBISAKI_TEST_POSTGRES");
        if (!folder || !*folder) return nullptr;
        std::string address = fileText(std::string(folder) + "/address");
        while (!address.empty() && (address.back() == '\n' || address.back() == '\r')) address.pop_back();
        if (address.empty()) return nullptr;
        return std::unique_ptr<PostgresInstance>(new PostgresInstance(address));
    }();
    return instance.get();
}

std::string PostgresInstance::freshDatabase() {
    std::string name = "t";
    name += std::to_string(getpid());
    name += '_';
    name += std::to_string(++made_);
    PGconn* connection = PQconnectdb(address_.c_str());
    if (PQstatus(connection) != CONNECTION_OK) {
        const std::string reason = PQerrorMessage(connection);
        PQfinish(connection);
        throw std::runtime_error("PostgreSQL: " + reason);
    }
    // The name is the test's own digits, never outside input.
    const std::string create = std::string("CREATE DATABASE ").append(name);
    PGresult* result = PQexec(connection, create.c_str());
    const bool made = PQresultStatus(result) == PGRES_COMMAND_OK;
    const std::string reason = PQerrorMessage(connection);
    PQclear(result);
    PQfinish(connection);
    if (!made) throw std::runtime_error("PostgreSQL: " + reason);
    const std::size_t at = address_.find("/postgres?");
    if (at == std::string::npos) throw std::runtime_error("PostgreSQL: an address without /postgres?: " + address_);
    std::string address = address_.substr(0, at);
    address += '/';
    address += name;
    address += '?';
    address += address_.substr(at + std::string_view("/postgres?").size());
    return address;
}

}  // namespace yubisaki::testing
