// headless_fuzz.cpp: arbitrary command scripts through the headless front end; its output must stay well-formed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>

#include <unistd.h>

#include "frontends/headless/run_headless.h"
#include "games/game_windows.h"
#include "shell/script.h"
#include "fuzz/fuzz_checks.h"

namespace {

using yubisaki::fuzz::require;

// Ticks, waits and held keys cost time in proportion to their count; a
// script that asks for more than this in all is valid but only slow, so it
// is skipped. A command is costed as if the limits held: one the program
// wrongly takes beyond them stays in the budget, and the clock below catches
// it.
constexpr std::uint64_t tickBudget = 4 * yubisaki::scriptTickLimit;

bool withinBudget(const std::string& script) {
    std::uint64_t cost = 0;
    std::string_view line;
    for (std::size_t at = 0; yubisaki::nextScriptLine(script, at, line) != yubisaki::LineRead::End;) {
        const auto parsed = yubisaki::parseScriptLine(line);
        const auto* command = std::get_if<yubisaki::ScriptCommand>(&parsed);
        if (!command) continue;
        if (command->verb == yubisaki::Verb::Tick) cost += std::min(command->count, yubisaki::scriptTickLimit);
        if (command->verb == yubisaki::Verb::Hold) cost += std::min(command->count, yubisaki::scriptHoldLimit);
        // The fastest timer runs every 50 ms.
        if (command->verb == yubisaki::Verb::Wait)
            cost += static_cast<std::uint64_t>(std::min(command->milliseconds, yubisaki::scriptWaitLimit)) / 50 + 1;
        if (cost > tickBudget) return false;
    }
    return true;
}

// Hands the script out a line at a time and times each command: the
// processor time from one line's read to the next is what the command before
// took. Processor time, not wall time, so a loaded machine (ctest runs many
// tests at once) does not turn a slow command into a hang. The longest
// commands the limits allow take 0.12 s in a release build and about 1.3 s in
// this sanitized one, which runs some ten times slower; a command of a second
// in a release build takes ten here and is a hang.
class TimedLines final : public std::streambuf {
public:
    static constexpr double commandBudgetSeconds = 4;

    explicit TimedLines(const std::string& script) : script_(script), last_(std::clock()) {}

protected:
    int_type underflow() override {
        const std::clock_t now = std::clock();
        const double took = static_cast<double>(now - last_) / CLOCKS_PER_SEC;
        if (took > commandBudgetSeconds) {
            std::fprintf(stderr, "headless_fuzz: a command took %.1f s of processor time\n", took);
            std::abort();
        }
        last_ = now;
        if (at_ == script_.size()) return traits_type::eof();
        const std::size_t end = std::min(script_.find('\n', at_), script_.size() - 1) + 1;
        line_.assign(script_, at_, end - at_);
        at_ = end;
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(line_.front());
    }

private:
    const std::string& script_;
    std::size_t at_ = 0;
    std::string line_;
    std::clock_t last_;
};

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
    options.program = {recordsPath(), yubisaki::gameFamilies()};
    options.seed = 1;
    TimedLines lines(script);
    std::istream in(&lines);
    std::ostringstream out;
    require(yubisaki::runHeadless(options, in, out) == 0, "headless run did not end with status 0");

    yubisaki::fuzz::requireEventLines(out.str());
    return 0;
}
