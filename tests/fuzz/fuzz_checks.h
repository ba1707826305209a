// fuzz_checks.h: what the fuzz targets check alike: a broken promise stops the run, and the headless output's shape.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace yubisaki::fuzz {

// Ends the run where `condition` fails, saying `what`: the fuzzer keeps the input that broke it.
inline void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// The headless front end's output: one JSON object with "ev" a line, the
// last one the exit. Returns each line's "ev", in order.
inline std::vector<std::string> requireEventLines(const std::string& output) {
    std::vector<std::string> kinds;
    std::istringstream events(output);
    for (std::string line; std::getline(events, line);) {
        const auto event = nlohmann::json::parse(line, nullptr, false);
        require(!event.is_discarded() && event.is_object(), "an output line is not a JSON object");
        require(event.contains("ev") && event["ev"].is_string(), "an event has no \"ev\"");
        kinds.push_back(event["ev"].get<std::string>());
    }
    require(!kinds.empty() && kinds.back() == "exit", "the output does not end with the exit event");
    return kinds;
}

}  // namespace yubisaki::fuzz
