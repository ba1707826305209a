// served_board.h: a board service on SQLite served over HTTP in this process, on a port of its choosing.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "server/board_service.h"
#include "server/http_server.h"
#include "server/storage.h"

namespace yubisaki::testing {

class ServedBoard {
public:
    ServedBoard() = default;
    ServedBoard(const ServedBoard&) = delete;
    ServedBoard& operator=(const ServedBoard&) = delete;
    ~ServedBoard();  // the server stopped and waited for

    // Serves the database file `database` (made where missing) from a thread
    // of its own; the corpus's runs are taken, a machine's keys being faster
    // than a player's. A server that cannot listen fails the test.
    void start(const std::string& database, server::ServiceOptions serviceOptions, server::HttpOptions httpOptions);
    int port() const { return http_->port(); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port()); }

private:
    std::unique_ptr<server::Storage> storage_;
    std::unique_ptr<server::BoardService> service_;
    std::unique_ptr<server::HttpServer> http_;
    std::thread serving_;
};

}  // namespace yubisaki::testing
