// server_main.cpp: yubisaki-server: the options, the data folder, the database, and a clean stop on SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>

#include <CLI/CLI.hpp>

#include "server/board_service.h"
#include "server/http_server.h"
#include "server/page.h"
#include "server/storage.h"

namespace {

using namespace yubisaki::server;

// Where the board keeps its file: systemd's state folder, else the user's data folder.
std::filesystem::path defaultDataFolder() {
    if (const char* state = std::getenv("STATE_DIRECTORY"); state && *state) return state;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::filesystem::path(data) / "yubisaki-server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/yubisaki-server";
    return ".";
}

bool splitListen(const std::string& listen, HttpOptions& http) {
    const std::size_t colon = listen.rfind(':');
    if (colon == std::string::npos) return false;
    std::string host = listen.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const std::string port = listen.substr(colon + 1);
    if (host.empty() || port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
        return false;
    http.host = host;
    http.port = std::stoi(port);
    return http.port <= 65535;
}

// "N" for every game, or "GAME=N" for one.
bool setKeyLimit(const std::string& text, VerifyLimits& limits) {
    const std::size_t equals = text.find('=');
    try {
        if (equals == std::string::npos) {
            const int limit = std::stoi(text);
            if (limit < 1) return false;
            limits.keysPerTick.fill(limit);
            return true;
        }
        const int game = std::stoi(text.substr(0, equals));
        const int limit = std::stoi(text.substr(equals + 1));
        if (!yubisaki::isGameNumber(game) || limit < 1) return false;
        limits.keysPerTick[static_cast<std::size_t>(game)] = limit;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"yubisaki-server: 再生で確かめた記録だけを載せる、ゆびさき横丁の世界記録サーバー", "yubisaki-server"};
    std::string listen = "127.0.0.1:8080";
    std::string database;
    std::string dataFolder;
    std::vector<std::string> keyLimits;
    ServiceOptions service;
    HttpOptions http;
    int cpuMs = static_cast<int>(service.limits.cpu.count());
    app.add_option("--listen", listen, "待ち受けるアドレスとポート（ADDR:PORT、既定 127.0.0.1:8080）");
    app.add_option(
        "--database", database,
        "記録を置くデータベース: SQLite のファイルか postgresql://...（既定: データフォルダの board.sqlite）");
    app.add_option("--data", dataFolder, "データフォルダ（既定: $STATE_DIRECTORY か ~/.local/share/yubisaki-server）");
    app.add_option("--verifiers", service.verifiers, "再生で確かめるスレッドの数（既定: コアの数）");
    app.add_option("--queue", service.queueLength, "確かめを待てる記録の数（超えると 429）");
    app.add_option("--cpu-ms", cpuMs, "一つの記録を確かめる CPU 時間の上限（ミリ秒）");
    app.add_option("--keys-per-tick", keyLimits, "1 ティックに受け付ける一つのキーの入力の上限: N か GAME=N");
    app.add_option("--threads", http.threads, "書き込み（記録・名前・削除）に同時に答えるスレッドの数");
    app.add_option("--read-threads", http.readThreads, "読み出し（記録表・記録・プレイヤー）に答えるスレッドの数");
    app.add_option("--address-burst", service.addressBurst, "一つのアドレスから続けて送れる数（0: 制限なし）");
    app.add_option("--address-every-ms", service.addressEveryMs, "そのあと一つのアドレスから送れる間隔（ミリ秒）");
    app.add_option("--key-burst", service.keyBurst, "一つの鍵で続けて送れる数（0: 制限なし）");
    app.add_option("--key-every-ms", service.keyEveryMs, "そのあと一つの鍵で送れる間隔（ミリ秒）");
    app.add_flag("--behind-proxy", http.behindProxy, "同じ機械のプロキシの後ろ: 送り手を X-Forwarded-For から読む");
    std::string webFolder;
    app.add_option("--web", webFolder,
                   "ブラウザ版のフォルダ（tools/build_web.sh が作る）: /play/ で出し、ページのリプレイを遊ぶ");
    bool quiet = false;
    app.add_flag("--quiet", quiet, "要求ごとのログを書かない");
    app.set_version_flag("--version", YUBISAKI_VERSION);
    app.set_help_flag("-h,--help", "この説明を表示して終わる");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& failure) {
        return app.exit(failure);
    }
    if (!splitListen(listen, http)) {
        std::cerr << "yubisaki-server: --listen は ADDR:PORT の形で指定してください: " << listen << "\n";
        return 2;
    }
    for (const std::string& limit : keyLimits)
        if (!setKeyLimit(limit, service.limits)) {
            std::cerr << "yubisaki-server: --keys-per-tick は N か GAME=N（1 以上）です: " << limit << "\n";
            return 2;
        }
    service.limits.cpu = std::chrono::milliseconds(std::max(cpuMs, 1));
    service.engineVersion = YUBISAKI_VERSION;
    service.files = boardPage();
    if (!webFolder.empty()) {
        std::string problem;
        const std::vector<StaticFile> browser = browserFrontEnd(webFolder, problem);
        if (!problem.empty() || browser.empty()) {
            std::cerr << "yubisaki-server: --web のフォルダを読めません: " << (problem.empty() ? webFolder : problem)
                      << "\n";
            return 2;
        }
        service.files.insert(service.files.end(), browser.begin(), browser.end());
    }
    http.bodyLimit = service.replayBytes + 4096;
    http.log = !quiet;

    // SIGTERM and SIGINT end the server between requests; every thread leaves them to one waiter.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        if (database.empty()) {
            const std::filesystem::path folder =
                dataFolder.empty() ? defaultDataFolder() : std::filesystem::path(dataFolder);
            std::filesystem::create_directories(folder);
            database = (folder / "board.sqlite").string();
        }
        const std::unique_ptr<Storage> storage = openStorage(database);
        BoardService board(*storage, service);
        HttpServer server(board, http);
        std::string problem;
        if (!server.bind(problem)) {
            std::cerr << "yubisaki-server: " << problem << " で待ち受けられません\n";
            return 1;
        }
        std::cerr << "yubisaki-server " << YUBISAKI_VERSION << ": http://" << http.host << ":" << server.port()
                  << "/ で待ち受けています（スキーマ " << storage->schemaVersion() << "）\n";
        std::thread stopper([&] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            server.stop();
        });
        server.run();
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    } catch (const std::exception& error) {
        std::cerr << "yubisaki-server: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
