// provable.cpp: the checks a server makes that need no replay played: a whole game, a fresh start, a result that counts.
#include "shell/world/provable.h"

#include <algorithm>

#include "core/localized.h"
#include "shell/records.h"
#include "shell/replay.h"
#include "shell/start_state.h"

namespace yubisaki::world {

namespace {
// Whether the result would set a record over the defaults: for the rules that
// keep every good result (a win over the computer, a score above 0) the
// history's own mark says so, as the record check of its game did.
bool counts(const HistoryEntry& entry) {
    const RecordRule rule = recordRule(entry.game);
    if (savesEveryResult(rule)) return entry.record;
    return beatsRecord(rule, entry.result, defaultRecords()(entry.game), entry.result);
}
}  // namespace

// The start needs no `set` line: a fresh program has it, or reaches it by the replay's menu steps.
bool freshCopyStart(const ReplayStart& start) { return startLines(start).empty(); }

std::string ineligibility(const HistoryEntry& entry) {
    if (entry.brokenOff) return localized("途中でやめたゲームは世界記録に送れません。");
    if (entry.replay.empty())
        return std::to_string(entry.number) + localized("番のゲームの再生はもう残っていないため、送れません。");
    if (!freshCopyStart(parseReplayFile(entry.replay).start))
        return localized(
            "このゲームは前のゲームの続きから始まったため、世界記録には送れません（メニューからすぐに始めた"
            "ゲームだけが、どのコピーでも同じに再生できます）。");
    if (!isGameNumber(entry.game) || !counts(entry)) return localized("この成績は記録にならないため、送れません。");
    return "";
}

std::vector<const HistoryEntry*> provableEntries(const History& history) {
    std::vector<const HistoryEntry*> provable;
    for (const HistoryEntry& entry : history.entries)
        if (ineligibility(entry).empty()) provable.push_back(&entry);
    return provable;
}

}  // namespace yubisaki::world
