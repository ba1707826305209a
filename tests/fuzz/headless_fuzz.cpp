// headless_fuzz.cpp: arbitrary command scripts through the headless front end; its output must stay well-formed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "frontends/headless/run_headless.h"
#include "games/game_windows.h"

namespace {

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "headless_fuzz: %s\n", what);
    std::abort();
}

// Ticks, waits and held keys cost time in proportion to their count; a
// script that asks for more than this is valid but only slow, so it is skipped.
constexpr std::uint64_t tickBudget = 2000;

std::uint64_t countOf(std::string_view word) {
    std::uint64_t value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return 0;  // the program rejects it as an error
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > tickBudget * 1000) return tickBudget * 1000;
    }
    return value;
}

bool withinBudget(const std::string& script) {
    std::istringstream lines(script);
    std::uint64_t cost = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string command, first, second;
        words >> command >> first >> second;
        if (command == "tick") cost += first.empty() ? 1 : countOf(first);
        if (command == "wait") cost += countOf(first) / 50 + 1;  // the fastest timer runs every 50 ms
        if (command == "hold") cost += countOf(second);
        if (cost > tickBudget) return false;
    }
    return true;
}

const std::string& recordsPath() {
    static const std::string path = [] {
        // A memory file system where there is one: the program syncs the file it writes.
        const std::filesystem::path memory = "/dev/shm";
        const auto base = std::filesystem::is_directory(memory) ? memory : std::filesystem::temp_directory_path();
        const auto folder = base / ("yubisaki-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        static const std::filesystem::path made = folder;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
        return (folder / "ゆびさき帳 .Txt").string();
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string script(reinterpret_cast<const char*>(data), size);
    if (!withinBudget(script)) return 0;

    // Every run starts as a first start: no records file yet.
    std::filesystem::remove(recordsPath());
    yubisaki::FrontEndOptions options;
    options.program = {recordsPath(), yubisaki::makeGameWindows};
    options.seed = 1;
    std::istringstream in(script);
    std::ostringstream out;
    require(yubisaki::runHeadless(options, in, out) == 0, "headless run did not end with status 0");

    // One JSON object with "ev" per line, and the last one is the exit.
    std::istringstream events(out.str());
    std::string last;
    for (std::string line; std::getline(events, line);) {
        const auto event = nlohmann::json::parse(line, nullptr, false);
        require(!event.is_discarded() && event.is_object(), "an output line is not a JSON object");
        require(event.contains("ev") && event["ev"].is_string(), "an event has no \"ev\"");
        last = event["ev"].get<std::string>();
    }
    require(last == "exit", "the output does not end with the exit event");
    return 0;
}
