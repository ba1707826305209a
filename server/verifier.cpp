// verifier.cpp: the replay played in process on a windowless platform, its key events counted per tick, its CPU time bounded.
#include "server/verifier.h"

#include <ctime>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "core/windowless_platform.h"
#include "games/game_windows.h"
#include "shell/program.h"
#include "shell/records.h"
#include "shell/replay.h"
#include "shell/world/provable.h"
#include "shell/script.h"

namespace yubisaki::server {

std::string_view refusalCode(Refusal refusal) {
    switch (refusal) {
        case Refusal::notAReplay:
            return "not_a_replay";
        case Refusal::startState:
            return "start_state";
        case Refusal::wrongGame:
            return "wrong_game";
        case Refusal::noResult:
            return "no_result";
        case Refusal::resultDiffers:
            return "result_differs";
        case Refusal::noRecord:
            return "no_record";
        case Refusal::inhumanInput:
            return "inhuman_input";
        case Refusal::missingDraws:
            return "missing_draws";
        case Refusal::tooLong:
            return "too_long";
    }
    return "refused";
}

namespace {

Verdict refused(Refusal refusal, std::string detail) { return {refusal, std::move(detail), {}, {}}; }

// Boxes answer at once; a draw the replay does not give is noted, since a
// judge must not invent the luck of a run.
class JudgePlatform final : public WindowlessPlatform {
public:
    double random() override {
        drewByItself = true;
        return 0.0;
    }
    bool drewByItself = false;
};

// Counts the key events that reach one game window between two of its
// ticks, each key and each kind of event apart, and forwards everything.
class CountedWindow final : public Window {
public:
    CountedWindow(Program& owner, std::unique_ptr<Window> inner, int limit, std::string& fault)
        : Window(owner, inner->id()), inner_(std::move(inner)), limit_(limit), fault_(fault) {}

    void Form_Load() override { inner_->Form_Load(); }
    bool Form_Unload() override { return inner_->Form_Unload(); }
    void tick() override {
        counts_.clear();
        inner_->tick();
    }
    void keyPress(int character) override {
        count('p', character);
        inner_->keyPress(character);
    }
    void keyDown(int code, int shift) override {
        count('d', code);
        inner_->keyDown(code, shift);
    }
    void keyUp(int code, int shift) override {
        count('u', code);
        inner_->keyUp(code, shift);
    }
    void breakOff() override { inner_->breakOff(); }
    std::vector<OwnVariable> ownVariables() const override { return inner_->ownVariables(); }
    bool setOwnVariable(std::string_view name, const OwnValue& value) override {
        return inner_->setOwnVariable(name, value);
    }
    void clearOwnVariables() override { inner_->clearOwnVariables(); }

private:
    // A handful of keys between two ticks: a short list beats any map.
    void count(char kind, int key) {
        for (Count& seen : counts_)
            if (seen.kind == kind && seen.key == key) return exceeds(++seen.times, kind, key);
        counts_.push_back({kind, key, 1});
        exceeds(1, kind, key);
    }
    void exceeds(int times, char kind, int key) {
        if (times <= limit_ || !fault_.empty()) return;
        const char* what = kind == 'd' ? " downs" : kind == 'p' ? " presses" : " releases";
        fault_ = "key " + std::to_string(key) + ": more than " + std::to_string(limit_) + what + " in one tick";
    }
    struct Count {
        char kind;
        int key;
        int times;
    };
    std::unique_ptr<Window> inner_;
    int limit_;
    std::string& fault_;
    std::vector<Count> counts_;
};

std::chrono::nanoseconds threadCpuTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The ticks and holds of a script against the run's limits, read with the
// script grammar. Empty when within them; a line that is no step at all is
// left to the file's own check.
std::string scriptOverLimits(std::string_view script, const VerifyLimits& limits) {
    long long ticks = 0;
    int number = 0;
    std::string_view line;
    for (std::size_t at = 0;;) {
        const LineRead read = nextScriptLine(script, at, line);
        if (read == LineRead::End) break;
        ++number;
        if (read == LineRead::TooLong) continue;
        const ScriptLine parsed = parseScriptLine(line);
        const std::string where = "line " + std::to_string(number) + ": ";
        const auto tooManyTicks = [&] { return where + "more than " + std::to_string(limits.ticks) + " ticks"; };
        const auto tooLongAHold = [&] {
            return where + "a hold of more than " + std::to_string(limits.holdRepeats) + " repeats";
        };
        if (const auto* wrong = std::get_if<ScriptError>(&parsed)) {
            // Past what any script may ask for, so past the run's limits too.
            if (wrong->fault == ScriptFault::TooManyTicks) return tooManyTicks();
            if (wrong->fault == ScriptFault::TooManyRepeats) return tooLongAHold();
            continue;
        }
        const auto* command = std::get_if<ScriptCommand>(&parsed);
        if (!command) continue;
        if (command->verb == Verb::Tick && (ticks += command->count) > limits.ticks) return tooManyTicks();
        if (command->verb == Verb::Hold && command->count > limits.holdRepeats) return tooLongAHold();
    }
    return {};
}

}  // namespace

Verdict verifyRun(const RunClaim& claim, const VerifyLimits& limits) {
    if (!isGameNumber(claim.game)) return refused(Refusal::wrongGame, "no game " + std::to_string(claim.game));
    // Judged from the start any fresh copy gives the game, never from one it is sent.
    const ReplayFile file = parseReplayFile(std::string(claim.replay));
    if (file.fault)
        return refused(Refusal::notAReplay, "line " + std::to_string(file.fault->line) + ": " + file.fault->text);
    if (!world::freshCopyStart(file.start))
        return refused(Refusal::startState, "the game goes on from what an earlier game of its run left");
    if (std::string over = scriptOverLimits(claim.replay, limits); !over.empty())
        return refused(Refusal::tooLong, std::move(over));
    if (file.fault)
        return refused(Refusal::notAReplay, "line " + std::to_string(file.fault->line) + ": " + file.fault->text);

    JudgePlatform platform;
    std::string inputFault;
    std::optional<HistoryEntry> ended;
    ProgramOptions options;
    for (const GameFamily& family : gameFamilies())
        options.families.push_back({family.window, [&, make = family.make](Program& program, WindowId id) {
                                        return std::make_unique<CountedWindow>(
                                            program, make(program, id),
                                            limits.keysPerTick[static_cast<std::size_t>(claim.game)], inputFault);
                                    }});
    options.replayRecords = defaultRecords();
    options.gameEnded = [&](const HistoryEntry& entry) {
        if (!ended) ended = entry;
    };
    Program program(platform, std::move(options));
    program.start();

    std::int64_t now = 0;
    ReplayDriver driver(program, claim.replay, [&] { return now; });
    const auto cpuStart = threadCpuTime();
    int steps = 0;
    while (const auto due = driver.advance()) {
        if (ended || !inputFault.empty() || platform.drewByItself) break;
        // The clock is asked now and then: asking costs more than a step.
        if (++steps % 256 == 0 && threadCpuTime() - cpuStart > limits.cpu)
            return refused(Refusal::tooLong, "over " + std::to_string(limits.cpu.count()) + " ms of CPU time");
        now = *due;
    }
    if (threadCpuTime() - cpuStart > limits.cpu)
        return refused(Refusal::tooLong, "over " + std::to_string(limits.cpu.count()) + " ms of CPU time");
    if (!inputFault.empty()) return refused(Refusal::inhumanInput, inputFault);
    if (platform.drewByItself) return refused(Refusal::missingDraws, "a random draw the replay does not give");
    if (!ended || ended->brokenOff) return refused(Refusal::noResult, "the replay ends before its game's result");
    if (ended->game != claim.game)
        return refused(Refusal::wrongGame, "the replay plays game " + std::to_string(ended->game));
    Verdict verdict{std::nullopt, {}, ended->result, ended->replay};
    if (ended->result != claim.result) {
        verdict.refusal = Refusal::resultDiffers;
        verdict.detail = "the replay reaches " + ended->result.text() + ", not " + claim.result.text();
    } else if (!ended->record) {
        verdict.refusal = Refusal::noRecord;
        verdict.detail = "a result of " + ended->result.text() + " does not count under the game's rule";
    }
    return verdict;
}

}  // namespace yubisaki::server
