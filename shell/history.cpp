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

// Reads one line into an entry as the parser walks it, with no document in
// memory: each member must have its type, numbers their range, and nothing
// may nest (a history line holds no array and no object in it), so no line
// of any shape costs more than its length or throws.
class LineReader {
public:
    explicit LineReader(bool withReplay) : withReplay_(withReplay) {}

    // The entry, when the line is one.
    std::optional<HistoryEntry> entry() && {
        if (version_ != formatVersion || !isGameNumber(game_) || !seenWhen_ || !before_) return std::nullopt;
        HistoryEntry entry;
        entry.when = std::move(when_);
        entry.game = static_cast<int>(game_);
        entry.recordBefore = *before_;
        entry.brokenOff = broken_;
        if (!broken_) {
            if (!result_ || !record_) return std::nullopt;
            entry.result = *result_;
            entry.record = *record_;
        }
        entry.hasReplay = replayBytes_ > 0;
        entry.replay = std::move(replay_);
        return entry;
    }
    std::size_t replayBytes() const { return replayBytes_; }

    // What the parser reports; false stops it, and the line is no entry.
    bool null() { return scalar(Kind::other); }
    bool boolean(bool value) {
        if (!scalar(Kind::boolean)) return false;
        if (member_ == Member::broken) broken_ = value;
        if (member_ == Member::record) record_ = value;
        return true;
    }
    bool number_integer(std::int64_t value) { return whole(value >= 0, static_cast<std::uint64_t>(value)); }
    bool number_unsigned(std::uint64_t value) { return whole(true, value); }
    bool number_float(double, const std::string&) { return scalar(Kind::other); }
    bool string(std::string& value) {
        if (!scalar(Kind::text)) return false;
        switch (member_) {
            case Member::when:
                when_ = std::move(value);
                seenWhen_ = true;
                break;
            case Member::result:
                result_ = Fixed4::parse(value);
                return result_.has_value();
            case Member::before:
                before_ = Fixed4::parse(value);
                return before_.has_value();
            case Member::replay:
                replayBytes_ = value.size();
                if (withReplay_) replay_ = std::move(value);
                break;
            default:
                break;
        }
        return true;
    }
    bool binary(std::vector<std::uint8_t>&) { return false; }
    bool start_object(std::size_t) { return ++depth_ == 1; }
    bool end_object() { return --depth_ == 0; }
    bool start_array(std::size_t) { return false; }
    bool end_array() { return false; }
    bool key(std::string& name) {
        member_ = memberNamed(name);
        return true;
    }
    template <typename Exception>
    bool parse_error(std::size_t, const std::string&, const Exception&) {
        return false;
    }

private:
    enum class Member : std::uint8_t { other, version, when, game, broken, result, record, before, replay };
    enum class Kind : std::uint8_t { other, boolean, whole, text };

    static Member memberNamed(std::string_view name) {
        static constexpr std::pair<std::string_view, Member> names[]{
            {"v", Member::version},     {"when", Member::when},     {"game", Member::game},
            {"broken", Member::broken}, {"result", Member::result}, {"record", Member::record},
            {"before", Member::before}, {"replay", Member::replay}};
        for (const auto& [known, member] : names)
            if (name == known) return member;
        return Member::other;
    }
    // The type each member must have; members of other names may hold any single value.
    static Kind kindOf(Member member) {
        switch (member) {
            case Member::version:
            case Member::game:
                return Kind::whole;
            case Member::broken:
            case Member::record:
                return Kind::boolean;
            case Member::when:
            case Member::result:
            case Member::before:
            case Member::replay:
                return Kind::text;
            case Member::other:
                break;
        }
        return Kind::other;
    }
    // A value is only ever a member of the line's one object.
    bool scalar(Kind kind) const { return depth_ == 1 && (member_ == Member::other || kindOf(member_) == kind); }
    bool whole(bool notNegative, std::uint64_t value) {
        if (!scalar(Kind::whole)) return false;
        // Out of range is no number of ours: 4294967304 is not game 8.
        const std::int64_t taken = notNegative && value <= 1000 ? static_cast<std::int64_t>(value) : -1;
        if (member_ == Member::version) version_ = taken;
        if (member_ == Member::game) game_ = taken;
        return true;
    }

    bool withReplay_;
    int depth_ = 0;
    Member member_ = Member::other;
    std::int64_t version_ = -1;
    std::int64_t game_ = -1;
    std::string when_;
    bool seenWhen_ = false;
    bool broken_ = false;
    std::optional<Fixed4> result_;
    std::optional<bool> record_;
    std::optional<Fixed4> before_;
    std::string replay_;
    std::size_t replayBytes_ = 0;
};

// The line without its line end, or nothing for a blank line, which is no line at all.
std::optional<std::string_view> content(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos) return std::nullopt;
    return line;
}

// Calls `use` with each readable line and its entry, in order; returns how many lines were skipped.
template <typename Use>
int forEachEntry(std::string_view text, bool withReplays, Use use) {
    int skipped = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const auto line = content(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line) continue;
        std::optional<HistoryEntry> entry = parseHistoryLine(*line, withReplays);
        if (!entry) {
            ++skipped;
            continue;
        }
        use(*line, std::move(*entry));
    }
    return skipped;
}
}  // namespace

std::string historyPathFor(const std::string& recordsPath) {
    return utf8FromPath(pathFromUtf8(recordsPath).parent_path() / pathFromUtf8("ゆびさき履歴.jsonl"));
}

std::optional<HistoryEntry> parseHistoryLine(std::string_view line, bool withReplay) {
    if (line.size() > longestHistoryLine) return std::nullopt;
    LineReader reader(withReplay);
    if (!Json::sax_parse(line, &reader)) return std::nullopt;
    return std::move(reader).entry();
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
    history.skippedLines = forEachEntry(text, withReplays, [&](std::string_view, HistoryEntry&& entry) {
        entry.number = static_cast<int>(history.entries.size()) + 1;
        history.entries.push_back(std::move(entry));
    });
    return history;
}

HistoryRead readHistory(Platform& platform, const std::string& path, bool withReplays,
                        const std::function<void(HistoryEntry&&)>& use) {
    HistoryRead read;
    const FileLines lines = platform.readLines(path, longestHistoryLine, [&](std::string_view text, bool tooLong) {
        const auto line = content(text);
        if (!line && !tooLong) return;
        std::optional<HistoryEntry> entry;
        if (!tooLong) entry = parseHistoryLine(*line, withReplays);
        if (!entry) {
            ++read.skippedLines;
            return;
        }
        entry->number = ++read.entries;
        use(std::move(*entry));
    });
    if (!lines.missing) read.error = lines.error;
    return read;
}

History readHistory(Platform& platform, const std::string& path, bool withReplays) {
    History history;
    const HistoryRead read = readHistory(platform, path, withReplays,
                                         [&](HistoryEntry&& entry) { history.entries.push_back(std::move(entry)); });
    if (read.error) return {{}, 0, read.error};
    history.skippedLines = read.skippedLines;
    return history;
}

std::optional<std::string> compactHistory(std::string_view text) {
    std::vector<std::pair<std::string_view, HistoryEntry>> lines;
    const int skipped = forEachEntry(
        text, false, [&](std::string_view line, HistoryEntry&& entry) { lines.emplace_back(line, std::move(entry)); });
    std::map<int, int> laterGames;  // by game: how many of its games come after, walking back
    std::vector<bool> dropsReplay(lines.size());
    bool dropped = false;
    for (std::size_t at = lines.size(); at-- > 0;) {
        const HistoryEntry& entry = lines[at].second;
        const bool recent = laterGames[entry.game]++ < replaysKeptPerGame;
        dropsReplay[at] = entry.hasReplay && !entry.record && !recent;
        dropped = dropped || dropsReplay[at];
    }
    if (!dropped && skipped == 0) return std::nullopt;
    std::string compacted;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        if (!dropsReplay[at]) {
            compacted.append(lines[at].first).push_back('\n');  // as it was written
            continue;
        }
        // A line read as an entry is sound JSON with nothing nested.
        Json json = Json::parse(lines[at].first, nullptr, false);
        json.erase("replay");
        compacted.append(lineText(json)).push_back('\n');
    }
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
