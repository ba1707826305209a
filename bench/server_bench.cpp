// server_bench.cpp: the world board measured: verification beside the headless replay of the same runs, submissions
// with 100 clients at once, board reads under that load and without it.
//   yubisaki_server_bench [SECONDS] [CLIENTS]
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include <httplib.h>

#include "frontends/headless/run_headless.h"
#include "games/game_windows.h"
#include "played_runs.h"
#include "server/board_service.h"
#include "server/http_server.h"
#include "server/storage.h"
#include "server/verifier.h"
#include "shell/replay.h"
#include "signed_requests.h"
#include "support/temporary_folder.h"

namespace {

using namespace yubisaki;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

// Each proven run, verified and replayed headless (its events printed to nowhere), many times over.
void verificationAgainstReplay(const std::vector<HistoryEntry>& runs) {
    server::VerifyLimits machine;
    machine.keysPerTick.fill(1000);  // the corpus is a machine's play
    constexpr int rounds = 20;
    double verifying = 0, replaying = 0;
    for (int round = 0; round < rounds; ++round)
        for (const HistoryEntry& run : runs) {
            auto start = Clock::now();
            const auto verdict = server::verifyRun({run.game, run.result, run.replay}, machine);
            verifying += secondsSince(start);
            if (!verdict.proven()) std::fprintf(stderr, "not proven: game %d: %s\n", run.game, verdict.detail.c_str());
            FrontEndOptions options;
            options.program = ProgramOptions{"", gameFamilies()};
            options.program.replayRecords = replayRecords(run.game, run.recordBefore);
            options.seed = 1;
            std::ostringstream nowhere;
            start = Clock::now();
            runHeadlessReplay(options, run.replay, nowhere);
            replaying += secondsSince(start);
        }
    const double count = rounds * static_cast<double>(runs.size());
    std::printf("verification per run        %8.1f us   (headless replay of the same runs %.1f us, %.2fx; goal 1.2x)\n",
                verifying / count * 1e6, replaying / count * 1e6, verifying / replaying);
}

struct Served {
    explicit Served(int verifiers) {
        storage = server::openStorage(folder.file("board.sqlite"));
        server::ServiceOptions options;
        options.engineVersion = "bench";
        options.limits.keysPerTick.fill(1000);
        options.verifiers = verifiers;
        options.queueLength = 256;
        options.addressBurst = 0;
        options.keyBurst = 0;
        service = std::make_unique<server::BoardService>(*storage, options);
        server::HttpOptions httpOptions;
        httpOptions.port = 0;
        httpOptions.log = false;
        httpOptions.connections = 1024;
        http = std::make_unique<server::HttpServer>(*service, httpOptions);
        std::string problem;
        if (!http->bind(problem)) std::fprintf(stderr, "cannot listen: %s\n", problem.c_str());
        serving = std::thread([this] { http->run(); });
    }
    ~Served() {
        http->stop();
        serving.join();
    }
    testing::TemporaryFolder folder{"yubisaki-bench"};
    std::unique_ptr<server::Storage> storage;
    std::unique_ptr<server::BoardService> service;
    std::unique_ptr<server::HttpServer> http;
    std::thread serving;
};

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Board reads as fast as `clients` kept-alive connections make them, for `seconds`; their latencies in ms.
std::vector<double> readBoard(int port, int clients, double seconds, std::atomic<long>& reads) {
    std::mutex mutex;
    std::vector<double> latencies;
    std::vector<std::thread> threads;
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    for (int client = 0; client < clients; ++client)
        threads.emplace_back([&, client] {
            httplib::Client web("127.0.0.1", port);
            web.set_keep_alive(true);
            web.set_tcp_nodelay(true);
            std::vector<double> own;
            for (int at = 0; Clock::now() < until; ++at) {
                const auto start = Clock::now();
                const auto answer = web.Get("/api/board/" + std::to_string(1 + (client + at) % 33));
                own.push_back(secondsSince(start) * 1e3);
                if (answer && answer->status == 200) ++reads;
            }
            std::lock_guard lock(mutex);
            latencies.insert(latencies.end(), own.begin(), own.end());
        });
    for (std::thread& thread : threads) thread.join();
    return latencies;
}

// Bodies of POST /api/runs, signed before the clock starts (on every core): the clients' own work is not the server's.
std::vector<std::string> signedBodies(const std::vector<HistoryEntry>& runs) {
    std::vector<std::string> bodies(runs.size());
    const testing::Player player;
    const std::int64_t at = nowMs();
    std::vector<std::thread> signers;
    const std::size_t count = std::max(1u, std::thread::hardware_concurrency());
    for (std::size_t signer = 0; signer < count; ++signer)
        signers.emplace_back([&, signer] {
            for (std::size_t run = signer; run < runs.size(); run += count)
                bodies[run] = player.run(runs[run], at, "bench").dump();
        });
    for (std::thread& signer : signers) signer.join();
    return bodies;
}

void submissionsUnderLoad(const std::vector<HistoryEntry>& runs, double seconds, int clients) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    Served served(cores);
    const std::vector<std::string> bodies = signedBodies(runs);
    std::atomic<std::size_t> next{0};
    std::atomic<long> accepted{0}, busy{0}, duplicate{0}, other{0}, reads{0};
    const double cpuBefore = cpuSeconds();
    const auto verifyingBefore = served.service->verifyingTime();
    const auto start = Clock::now();
    const auto until = start + std::chrono::duration<double>(seconds);
    std::mutex lastMutex;
    Clock::time_point last = start;
    std::vector<std::thread> senders;
    for (int client = 0; client < clients; ++client)
        senders.emplace_back([&] {
            httplib::Client web("127.0.0.1", served.http->port());
            web.set_keep_alive(true);
            web.set_tcp_nodelay(true);
            web.set_read_timeout(30, 0);
            while (Clock::now() < until) {
                const std::size_t at = next++;
                if (at >= bodies.size()) break;
                const auto answer = web.Post("/api/runs", bodies[at], "application/json");
                if (answer && answer->status == 201)
                    ++accepted;
                else if (answer && answer->status == 429)
                    ++busy;
                else if (answer && answer->status == 409)
                    ++duplicate;  // the same bytes or the same inputs as a run before it
                else
                    ++other;
            }
            std::lock_guard lock(lastMutex);
            last = std::max(last, Clock::now());
        });
    const std::vector<double> latencies = readBoard(served.http->port(), 1, seconds, reads);
    for (std::thread& sender : senders) sender.join();
    const double wall = std::chrono::duration<double>(last - start).count();
    const double cpu = cpuSeconds() - cpuBefore;
    const double verifying = std::chrono::duration<double>(served.service->verifyingTime() - verifyingBefore).count();
    double load[1] = {0};
    getloadavg(load, 1);
    std::printf(
        "submissions, %d clients     %8.1f a second (%ld proven, %ld already there, %ld busy, %ld other in %.1f s%s)\n"
        "  cores verifying           %8.1f of %d (%.0f%%); the process, clients included, %.1f cores; load average "
        "%.1f\n",
        clients, static_cast<double>(accepted + duplicate) / wall, accepted.load(), duplicate.load(), busy.load(),
        other.load(), wall, next >= bodies.size() ? "; out of runs before the time" : "", verifying / wall, cores,
        100 * verifying / wall / cores, cpu / wall, load[0]);
    std::printf("GET /api/board/N under it   p50 %.2f ms  p99 %.2f ms  (%zu reads; goal p99 under 20 ms)\n",
                percentile(latencies, 0.5), percentile(latencies, 0.99), latencies.size());
    std::atomic<long> idleReads{0};
    const auto idleStart = Clock::now();
    const std::vector<double> idle = readBoard(served.http->port(), 8, 3.0, idleReads);
    std::printf("board reads without load    %8.0f a second, 8 connections (p99 %.2f ms; goal 10,000 a second)\n",
                static_cast<double>(idleReads) / secondsSince(idleStart), percentile(idle, 0.99));
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const int clients = argc > 2 ? std::atoi(argv[2]) : 100;
    const std::vector<HistoryEntry> proven = testing::distinctProvenRuns(24);
    verificationAgainstReplay(proven);
    submissionsUnderLoad(testing::distinctProvenRuns(static_cast<int>(30000 * seconds) + 1000), seconds, clients);
    return 0;
}
