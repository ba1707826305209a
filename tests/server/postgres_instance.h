// postgres_instance.h: the PostgreSQL server ctest starts for the server's tests, and fresh databases on it.
#pragma once

#include <optional>
#include <string>

namespace yubisaki::testing {

class PostgresInstance {
public:
    // The server named by YUBISAKI_TEST_POSTGRES (the folder postgres_server.sh started it in); nothing without one.
    static PostgresInstance* shared();
    // A new, empty database's address.
    std::string freshDatabase();
    const std::string& address() const { return address_; }

private:
    explicit PostgresInstance(std::string address) : address_(std::move(address)) {}
    std::string address_;
    int made_ = 0;
};

}  // namespace yubisaki::testing
