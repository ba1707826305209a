// history.cpp: the history file's lines, its reader that skips damage, its compaction and its appends.
#include "shell/history.h"

#include <ctime>
#include <map>

#include <nlohmann/json.hpp>

#include "core/paths.h"
#include "shell/game_table.h"

namespace yubisaki {

namespace {
using Json = nlohmann::ordered_json;

constexpr int formatVersion = 1;

// A line as the file holds it, without its line end; bytes that are no
// UTF-8 become U+FFFD rather than a failure.
std::string lineText(const Json& line) { return line.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::optional<Fixed4> fixedMember(const Json& line, const char* name) {
    const auto found = line.find(name);
    if (found == line.end() || !found->is_string()) return std::nullopt;
    return Fixed4::parse(found->get_ref<const std::string&>());
}

// A line is data only when every member it must have is there and sound.
std::optional<HistoryEntry> entryOf(const Json& line, bool withReplays) {
    if (!line.is_object() || line.value("v", 0) != formatVersion) return std::nullopt;
    const auto game = line.find("game");
    const auto when = line.find("when");
    if (game == line.end() || !game->is_number_integer() || when == line.end() || !when->is_string())
        return std::nullopt;
    HistoryEntry entry;
    entry.game = game->get<int>();
    if (!isGameNumber(entry.game)) return std::nullopt;
    entry.when = when->get<std::string>();
    const auto before = fixedMember(line, "before");
    if (!before) return std::nullopt;
    entry.recordBefore = *before;
    entry.brokenOff = line.value("broken", false);
    if (!entry.brokenOff) {
        const auto result = fixedMember(line, "result");
        const auto record = line.find("record");
        if (!result || record == line.end() || !record->is_boolean()) return std::nullopt;
        entry.result = *result;
        entry.record = record->get<bool>();
    }
    if (const auto replay = line.find("replay"); replay != line.end()) {
        if (!replay->is_string()) return std::nullopt;
        entry.hasReplay = !replay->get_ref<const std::string&>().empty();
        if (withReplays) entry.replay = replay->get<std::string>();
    }
    return entry;
}

// Calls `use` with each readable line and its entry, in order; returns how many lines were skipped.
template <typename Use>
int forEachEntry(std::string_view text, bool withReplays, Use use) {
    int skipped = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        std::optional<HistoryEntry> entry;
        Json json;
        if (line.size() <= longestHistoryLine) {
            json = Json::parse(line, nullptr, false);
            if (!json.is_discarded()) entry = entryOf(json, withReplays);
        }
        if (!entry) {
            ++skipped;
            continue;
        }
        use(std::move(json), std::move(*entry));
    }
    return skipped;
}
}  // namespace

std::string historyPathFor(const std::string& recordsPath) {
    return utf8FromPath(pathFromUtf8(recordsPath).parent_path() / pathFromUtf8("ゆびさき履歴.jsonl"));
}

std::string formatHistoryLine(const HistoryEntry& entry) {
    Json line{{"v", formatVersion}, {"when", entry.when}, {"game", entry.game}};
    if (entry.brokenOff) {
        line["broken"] = true;
    } else {
        line["result"] = entry.result.text();
        line["record"] = entry.record;
    }
    line["before"] = entry.recordBefore.text();
    if (!entry.replay.empty()) line["replay"] = entry.replay;
    return lineText(line);
}

History parseHistory(std::string_view text, bool withReplays) {
    History history;
    history.skippedLines = forEachEntry(text, withReplays, [&](Json&&, HistoryEntry&& entry) {
        entry.number = static_cast<int>(history.entries.size()) + 1;
        history.entries.push_back(std::move(entry));
    });
    return history;
}

History readHistory(Platform& platform, const std::string& path, bool withReplays) {
    const FileContents contents = platform.readFile(path, historyFileLimit);
    if (contents.missing) return {};
    if (contents.error) return {{}, 0, contents.error};
    return parseHistory(contents.text, withReplays);
}

std::optional<std::string> compactHistory(std::string_view text) {
    std::vector<std::pair<Json, HistoryEntry>> lines;
    const int skipped = forEachEntry(
        text, true, [&](Json&& json, HistoryEntry&& entry) { lines.emplace_back(std::move(json), std::move(entry)); });
    std::map<int, int> laterGames;  // by game: how many of its games come after, walking back
    bool dropped = false;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const HistoryEntry& entry = line->second;
        const bool recent = laterGames[entry.game]++ < replaysKeptPerGame;
        const bool keepsReplay = entry.record || recent;
        if (!keepsReplay && entry.hasReplay) {
            line->first.erase("replay");
            dropped = true;
        }
    }
    if (!dropped && skipped == 0) return std::nullopt;
    std::string compacted;
    for (const auto& [json, entry] : lines) compacted += lineText(json) + '\n';
    return compacted;
}

std::string localTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

FileError HistoryKeeper::keep(Platform& platform, const HistoryEntry& entry) {
    const FileAppend appended = platform.appendLine(path_, formatHistoryLine(entry));
    if (appended.error) return appended.error;
    if (appended.size < compactionSize || appended.size < lookedAtSize_ + lookedAtSize_ / 4) return std::nullopt;
    // A compaction that fails loses nothing: the file stays as it was.
    std::uint64_t compactedSize = appended.size;
    platform.rewriteFile(path_, historyFileLimit, [&](std::string_view text) {
        auto compacted = compactHistory(text);
        compactedSize = compacted ? compacted->size() : text.size();
        return compacted;
    });
    lookedAtSize_ = compactedSize;
    return std::nullopt;
}

}  // namespace yubisaki
