// board_fixture.cpp: SQLite in the test's folder; PostgreSQL in a server of the test program's own.
#include "board_fixture.h"

#include "postgres_instance.h"

namespace yubisaki::testing {

std::string databaseName(const ::testing::TestParamInfo<DatabaseKind>& info) {
    return info.param == DatabaseKind::sqlite ? "SQLite" : "PostgreSQL";
}

std::optional<std::string> freshDatabase(DatabaseKind kind, const TemporaryFolder& folder) {
    if (kind == DatabaseKind::sqlite) return folder.file("board.sqlite");
    PostgresInstance* instance = PostgresInstance::shared();
    if (!instance) return std::nullopt;
    return instance->freshDatabase();
}

std::string Answer::header(const std::string& name) const {
    for (const auto& [key, value] : raw.headers)
        if (key == name) return value;
    return "";
}

server::ServiceOptions BoardFixture::options() {
    server::ServiceOptions options;
    options.engineVersion = testEngine;
    options.limits.keysPerTick.fill(1000);  // the corpus is a machine's play
    options.verifiers = 2;
    options.nowMs = [this] { return nowMs; };
    return options;
}

void BoardFixture::SetUp() {
    const auto where = freshDatabase(GetParam(), folder);
    if (!where) GTEST_SKIP() << "no PostgreSQL server can be started here";
    database = *where;
    storage = server::openStorage(database);
    service = std::make_unique<server::BoardService>(*storage, options());
}

BoardFixture::OtherServer BoardFixture::anotherServer() {
    OtherServer other{server::openStorage(database), nullptr};
    other.service = std::make_unique<server::BoardService>(*other.storage, options());
    return other;
}

Answer BoardFixture::send(const std::string& method, const std::string& path, const std::string& body,
                          const std::string& peer) {
    Answer answer;
    answer.raw = service->handle({method, path, body, peer});
    answer.status = answer.raw.status;
    answer.body = nlohmann::json::parse(answer.raw.body, nullptr, false);
    return answer;
}

}  // namespace yubisaki::testing
