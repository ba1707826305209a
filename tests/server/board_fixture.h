// board_fixture.h: a board service on a fresh database of either kind, with a clock the test moves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "server/board_service.h"
#include "server/storage.h"
#include "support/temporary_folder.h"

namespace yubisaki::testing {

inline constexpr const char* testEngine = "test-engine";

enum class DatabaseKind { sqlite, postgres };
std::string databaseName(const ::testing::TestParamInfo<DatabaseKind>& info);

// A database of the kind asked for, empty; nothing when PostgreSQL cannot be started here.
std::optional<std::string> freshDatabase(DatabaseKind kind, const TemporaryFolder& folder);

struct Answer {
    int status = 0;
    nlohmann::json body;
    std::string header(const std::string& name) const;
    server::Response raw;
};

class BoardFixture : public ::testing::TestWithParam<DatabaseKind> {
protected:
    void SetUp() override;
    // A service on the same database with a storage of its own, as a second server process would be.
    struct OtherServer {
        std::unique_ptr<server::Storage> storage;
        std::unique_ptr<server::BoardService> service;
    };
    OtherServer anotherServer();
    virtual server::ServiceOptions options();

    Answer send(const std::string& method, const std::string& path, const std::string& body = "",
                const std::string& peer = "127.0.0.1");
    Answer sendJson(const std::string& method, const std::string& path, const nlohmann::json& body,
                    const std::string& peer = "127.0.0.1") {
        return send(method, path, body.dump(), peer);
    }

    TemporaryFolder folder{"yubisaki-board"};
    std::string database;
    std::int64_t nowMs = 1'750'000'000'000;
    std::unique_ptr<server::Storage> storage;
    std::unique_ptr<server::BoardService> service;
};

}  // namespace yubisaki::testing
