// languages_test.cpp: the world board's page and API in the language a request asks for, over a real socket.
#include "server/languages.h"

#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "board_fixture.h"
#include "core/localized.h"
#include "server/http_server.h"
#include "server/page.h"
#include "shell/game_table.h"

namespace yubisaki::testing {
namespace {

using Json = nlohmann::json;

TEST(RequestLanguage, LangFirstThenAcceptLanguageByWeightElseJapanese) {
    struct Case {
        const char* query;
        const char* acceptLanguage;
        const char* language;
    };
    const Case cases[] = {
        {"", "", "ja"},
        {"", "en-US,en;q=0.9", "en"},
        {"", "en_GB", "en"},
        {"", "ja,en;q=0.9", "ja"},
        {"", "fr-FR, ja;q=0.5, en;q=0.8", "en"},  // French has no catalog; English weighs more than Japanese
        {"", "en;q=0, ja", "ja"},                 // q=0: not wanted at all
        {"", "en;q=0.001", "en"},
        {"", "*", "ja"},
        {"", "de, fr", "ja"},
        {"", "en;q=banana, ja;q=0.1", "ja"},  // a weight that is no number counts as not wanted
        {"", ",,;;q=,=;,", "ja"},
        {"lang=en", "ja", "en"},
        {"game=8&lang=ja", "en-US", "ja"},
        {"lang=xx", "en", "en"},  // no such language: the header decides
        {"lang=", "en", "en"},
        {"langx=ja&xlang=ja", "en", "en"},
    };
    for (const Case& one : cases)
        EXPECT_EQ(server::requestLanguage(one.query, one.acceptLanguage), one.language)
            << "?" << one.query << " Accept-Language: " << one.acceptLanguage;
    EXPECT_EQ(server::requestLanguage("", std::string(100000, ',') + "en"), "ja")
        << "a header too long is read in part";
    EXPECT_EQ(server::requestLanguage(std::string(100000, 'x'), "en"), "en");
}

TEST(TranslatedAnswer, OnlyWhatAPlayerReadsIsTranslated) {
    const std::string board = Json{
        {"games", {{{"game", 8}, {"title", gameOf(8).catalogue.title}, {"runs", Json::array()}}}},
        {"error", "not_found"},
        {"message", "見つかりません。"},
        {"name",
         "見つかりません。"}}.dump();
    const Json english = Json::parse(server::translatedAnswer(board, "en"));
    EXPECT_EQ(english["games"][0]["title"], localizedIn("en", gameOf(8).catalogue.title));
    EXPECT_NE(english["games"][0]["title"], gameOf(8).catalogue.title);
    EXPECT_EQ(english["message"], "Not found.");
    EXPECT_EQ(english["error"], "not_found") << "the code is for programs";
    EXPECT_EQ(english["name"], "見つかりません。") << "a player's name is theirs";
    EXPECT_EQ(server::translatedAnswer(board, "ja"), board);
    for (const std::string other : {"", "not json", "[1,2]", "\"見つかりません。\"", "{\"message\": 5}"})
        EXPECT_NO_THROW(server::translatedAnswer(other, "en")) << other;
}

// The server in this process, on SQLite, on a port of its choosing.
class Languages : public ::testing::Test {
protected:
    void SetUp() override {
        storage = server::openStorage(folder.file("board.sqlite"));
        server::ServiceOptions options;
        options.engineVersion = testEngine;
        options.files = server::boardPage();
        service = std::make_unique<server::BoardService>(*storage, options);
        server::HttpOptions httpOptions;
        httpOptions.port = 0;
        httpOptions.log = false;
        http = std::make_unique<server::HttpServer>(*service, httpOptions);
        std::string problem;
        ASSERT_TRUE(http->bind(problem)) << problem;
        serving = std::thread([this] { http->run(); });
    }
    void TearDown() override {
        if (http) http->stop();
        if (serving.joinable()) serving.join();
    }
    httplib::Result get(const std::string& path, const std::string& acceptLanguage = "") {
        httplib::Client web("127.0.0.1", http->port());
        web.set_read_timeout(30, 0);
        httplib::Headers headers;
        if (!acceptLanguage.empty()) headers.emplace("Accept-Language", acceptLanguage);
        return web.Get(path, headers);
    }

    TemporaryFolder folder{"yubisaki-languages"};
    std::unique_ptr<server::Storage> storage;
    std::unique_ptr<server::BoardService> service;
    std::unique_ptr<server::HttpServer> http;
    std::thread serving;
};

TEST_F(Languages, ThePageIsJapaneseUnlessEnglishIsAsked) {
    struct Case {
        const char* path;
        const char* acceptLanguage;
        const char* language;
    };
    for (const Case& one :
         {Case{"/", "", "ja"}, Case{"/", "en-US,en;q=0.9,ja;q=0.8", "en"}, Case{"/?lang=en", "ja", "en"},
          Case{"/?game=8&lang=ja", "en", "ja"}, Case{"/?run=3", "de,en;q=0.5", "en"}}) {
        const auto page = get(one.path, one.acceptLanguage);
        ASSERT_TRUE(page) << one.path;
        EXPECT_EQ(page->status, 200);
        EXPECT_EQ(page->get_header_value("Content-Language"), one.language) << one.path << " " << one.acceptLanguage;
        EXPECT_EQ(page->get_header_value("Vary"), "Accept-Language");
        EXPECT_NE(page->body.find(std::string("<html lang=\"") + one.language + "\">"), std::string::npos);
        const bool english = std::string_view(one.language) == "en";
        EXPECT_EQ(page->body.find("世界記録") == std::string::npos, english) << page->body;
        EXPECT_EQ(page->body.find("world board") != std::string::npos, english) << page->body;
    }
    // The script and the style are the same in every language.
    EXPECT_EQ(get("/board.js", "en")->body, get("/board.js", "ja")->body);
}

TEST_F(Languages, TheApiAnswersInTheLanguageAsked) {
    const auto japanese = get("/api/board/8");
    const auto english = get("/api/board/8", "en-GB");
    ASSERT_TRUE(japanese && english);
    EXPECT_EQ(Json::parse(japanese->body)["title"], gameOf(8).catalogue.title);
    EXPECT_EQ(Json::parse(english->body)["title"], localizedIn("en", gameOf(8).catalogue.title));
    const Json all = Json::parse(get("/api/board", "en")->body);
    ASSERT_EQ(all["games"].size(), 33u);
    EXPECT_EQ(all["games"][32]["title"], localizedIn("en", gameOf(33).catalogue.title));
    const auto missing = get("/api/runs/999999", "en");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(Json::parse(missing->body)["error"], "not_found");
    EXPECT_EQ(Json::parse(missing->body)["message"], "Not found.");
    EXPECT_EQ(Json::parse(get("/api/runs/999999")->body)["message"], "見つかりません。");
    EXPECT_EQ(Json::parse(get("/nothing-here", "en")->body)["message"], "Not found.") << "a page not found, too";
}

}  // namespace
}  // namespace yubisaki::testing
