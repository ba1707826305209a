// served_board.cpp: the board served over HTTP for the tests, started and stopped.
#include "served_board.h"

#include <gtest/gtest.h>

namespace yubisaki::testing {

void ServedBoard::start(const std::string& database, server::ServiceOptions serviceOptions,
                        server::HttpOptions httpOptions) {
    storage_ = server::openStorage(database);
    serviceOptions.limits.keysPerTick.fill(1000);
    service_ = std::make_unique<server::BoardService>(*storage_, serviceOptions);
    httpOptions.port = 0;
    httpOptions.log = false;
    http_ = std::make_unique<server::HttpServer>(*service_, httpOptions);
    std::string problem;
    ASSERT_TRUE(http_->bind(problem)) << problem;
    serving_ = std::thread([this] { http_->run(); });
}

ServedBoard::~ServedBoard() {
    if (!serving_.joinable()) return;
    http_->stop();
    serving_.join();
}

}  // namespace yubisaki::testing
