// verifier_test.cpp: real runs are proven, and every way of bending one is refused with its reason.
#include "server/verifier.h"

#include <gtest/gtest.h>

#include "played_runs.h"
#include "shell/replay.h"
#include "shell/world/provable.h"

namespace yubisaki::testing {
namespace {

using server::Refusal;
using server::RunClaim;
using server::verifyRun;

// The corpus's scripts are a machine's, keys crammed between ticks: the
// key limit is lifted here, where only exactness is judged.
TEST(Verifier, EveryFreshRunOfTheCorpusReachesTheResultItsHistoryKept) {
    server::VerifyLimits machine;
    machine.keysPerTick.fill(1000);
    int proven = 0;
    for (const HistoryEntry& run : corpusRuns()) {
        if (!startsFresh(run)) continue;
        const auto verdict = verifyRun({run.game, run.result, run.replay}, machine);
        SCOPED_TRACE("game " + std::to_string(run.game) + ": " + verdict.detail);
        EXPECT_EQ(verdict.reached, run.result);
        EXPECT_TRUE(verdict.proven() || verdict.refusal == Refusal::noRecord);
        // The program offers to send exactly the runs the server proves.
        EXPECT_EQ(world::ineligibility(run).empty(), verdict.proven()) << world::ineligibility(run);
        proven += verdict.proven();
    }
    EXPECT_GE(proven, 10);
}

std::string replaced(std::string text, const std::string& what, const std::string& with) {
    const std::size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

// The replay up to its `count`-th tick line (the game not yet over).
std::string cutAfterTicks(const std::string& replay, int count) {
    std::size_t at = 0;
    for (int seen = 0; seen < count && at != std::string::npos; ++seen) at = replay.find("\ntick", at + 1);
    return replay.substr(0, at);
}

// Key events crammed between two ticks in the middle of play.
std::string mashed(const std::string& replay, const std::string& event, int times) {
    const std::size_t at = replay.find("\ntick", replay.size() / 2);
    std::string burst;
    for (int time = 0; time < times; ++time) burst += "\n" + event;
    return replay.substr(0, at) + burst + replay.substr(at);
}

std::string withoutDraws(const std::string& replay) {
    std::string kept;
    for (std::size_t at = 0; at < replay.size();) {
        const std::size_t end = replay.find('\n', at);
        const std::string line = replay.substr(at, end - at);
        if (!line.starts_with("rand")) kept += line + "\n";
        at = end == std::string::npos ? replay.size() : end + 1;
    }
    return kept;
}

TEST(Verifier, RefusesEveryBentRunWithItsReason) {
    const HistoryEntry& rapid = freshRunOf(8);   // counted on release
    const HistoryEntry& cards = freshRunOf(25);  // dealt at the start
    const Fixed4 one = 1;
    struct Case {
        const char* name;
        RunClaim claim;
        Refusal refusal;
    };
    const std::string mashedUps = mashed(rapid.replay, "up x", 6);
    const std::string mashedDowns = mashed(rapid.replay, "down x", 6);
    const std::string mashedPresses = mashed(rapid.replay, "press x", 6);
    const std::string heldLong = mashed(rapid.replay, "hold x 6", 1);
    // What an earlier game left, set before the game's X: a count, a game's last caption.
    const std::string carried = replaced(rapid.replay, "up x\n", "set TickCount 7\nup x\n");
    const std::string elsewhere = replaced(rapid.replay, "up x\n", "set DispText \"[ハエ・　　・　　]\"\nup x\n");
    const std::string cut = cutAfterTicks(rapid.replay, 20);
    const std::string noDraws = withoutDraws(cards.replay);
    const std::string endless = "tick 2000000000\n" + rapid.replay;
    const std::string heldForEver = "hold x 2000000000\n" + rapid.replay;
    const std::string garbage = rapid.replay + "launch missiles\n";
    const std::string hours = "tick 100000\ntick 100000\ntick 100000\n" + rapid.replay;
    const std::string heldLonger = "hold x 5000\n" + rapid.replay;
    const std::vector<Case> cases{
        {"a higher result than played", {8, rapid.result + one, rapid.replay}, Refusal::resultDiffers},
        {"another game claimed", {9, rapid.result, rapid.replay}, Refusal::wrongGame},
        {"no such game", {34, rapid.result, rapid.replay}, Refusal::wrongGame},
        {"releases faster than a hand", {8, rapid.result, mashedUps}, Refusal::inhumanInput},
        {"downs faster than a key repeats", {8, rapid.result, mashedDowns}, Refusal::inhumanInput},
        {"presses faster than a key repeats", {8, rapid.result, mashedPresses}, Refusal::inhumanInput},
        {"a hold faster than a key repeats", {8, rapid.result, heldLong}, Refusal::inhumanInput},
        {"a carried-over tick count", {8, rapid.result, carried}, Refusal::startState},
        {"a carried-over title", {8, rapid.result, elsewhere}, Refusal::startState},
        {"cut before the result", {8, rapid.result, cut}, Refusal::noResult},
        {"the luck left out", {25, cards.result, noDraws}, Refusal::missingDraws},
        {"two billion ticks in a line", {8, rapid.result, endless}, Refusal::notAReplay},
        {"a hold of two billion repeats", {8, rapid.result, heldForEver}, Refusal::notAReplay},
        {"hours of ticks", {8, rapid.result, hours}, Refusal::tooLong},
        {"a hold of minutes", {8, rapid.result, heldLonger}, Refusal::tooLong},
        {"a line of no replay", {8, rapid.result, garbage}, Refusal::notAReplay},
        {"nothing at all", {8, rapid.result, ""}, Refusal::noResult},
    };
    for (const Case& test : cases) {
        const auto verdict = verifyRun(test.claim);
        EXPECT_EQ(verdict.refusal, test.refusal) << test.name << ": " << verdict.detail;
        EXPECT_FALSE(verdict.detail.empty()) << test.name;
    }
}

TEST(Verifier, ARunOverItsCpuTimeIsRefused) {
    const HistoryEntry& run = freshRunOf(8);
    server::VerifyLimits limits;
    limits.cpu = std::chrono::milliseconds(0);
    EXPECT_EQ(verifyRun({8, run.result, run.replay}, limits).refusal, Refusal::tooLong);
}

TEST(Verifier, TheKeyLimitIsThePerGameSetting) {
    const HistoryEntry& run = freshRunOf(8);
    const std::string mashedUps = mashed(run.replay, "up x", 6);
    server::VerifyLimits limits;
    limits.keysPerTick[8] = 7;
    const auto verdict = verifyRun({8, run.result, mashedUps}, limits);
    EXPECT_NE(verdict.refusal, Refusal::inhumanInput) << verdict.detail;
}

TEST(Verifier, ScriptsThatMakeTheSameInputsAreRecordedAlike) {
    const HistoryEntry& run = freshRunOf(8);
    const auto original = verifyRun({8, run.result, run.replay});
    ASSERT_TRUE(original.proven()) << original.detail;
    // Comments, blank lines and ticks spelt one by one change no input.
    std::string respelt = "# sent by someone else\n\n" + run.replay;
    respelt = replaced(respelt, "tick 5\n", "tick\ntick\n\ntick 3\n");
    const auto copy = verifyRun({8, run.result, respelt});
    ASSERT_TRUE(copy.proven()) << copy.detail;
    EXPECT_EQ(copy.recorded, original.recorded);
    EXPECT_NE(respelt, run.replay);
}

}  // namespace
}  // namespace yubisaki::testing
