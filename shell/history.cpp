// history.cpp: the history file's lines, its reader that skips damage, its compaction and its appends.
#include "shell/history.h"

#include <ctime>
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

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
        entry.game = game_;
        entry.recordBefore = *before_;
        entry.brokenOff = broken_;
        if (!broken_) {
            if (!result_ || !record_) return std::nullopt;
            entry.result = *result_;
            entry.record = *record_;
        }
        entry.hasReplay = replayBytes_ > 0;
        entry.replayBytes = replayBytes_;
        entry.replay = std::move(replay_);
        return entry;
    }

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
        if (member_ == Member::game) game_ = static_cast<int>(taken);  // at most 1000
        return true;
    }

    bool withReplay_;
    int depth_ = 0;
    Member member_ = Member::other;
    std::int64_t version_ = -1;
    int game_ = -1;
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

void takeHistoryLine(HistoryRead& read, std::string_view text, bool tooLong, bool withReplays,
                     const std::function<void(HistoryEntry&&)>& use) {
    if (tooLong)
        read.size.reset();
    else if (read.size)
        *read.size += text.size() + 1;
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
}

HistoryRead readHistory(Platform& platform, const std::string& path, bool withReplays,
                        const std::function<void(HistoryEntry&&)>& use) {
    HistoryRead read;
    const FileLines lines = platform.readLines(path, longestHistoryLine, [&](std::string_view text, bool tooLong) {
        takeHistoryLine(read, text, tooLong, withReplays, use);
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

namespace {
// What compaction needs to know of one line of the file, in a few bytes, so
// that a history of half a million games is surveyed in a few megabytes.
struct LineFacts {
    std::uint32_t replayBytes = 0;
    std::uint8_t game = 0;  // 0: no entry, a damaged or a blank line
    bool record = false;
    bool dropsReplay = false;
    bool blank = false;
};

LineFacts factsOf(std::string_view text, bool tooLong) {
    LineFacts facts;
    const auto line = content(text);
    facts.blank = !line && !tooLong;
    if (!line || tooLong) return facts;
    if (const auto entry = parseHistoryLine(*line, false)) {
        facts.game = static_cast<std::uint8_t>(entry->game);
        facts.record = entry->record;
        facts.replayBytes = static_cast<std::uint32_t>(std::min<std::size_t>(entry->replayBytes, UINT32_MAX));
    }
    return facts;
}

// Marks the replays to drop, walking back from the newest line; returns how
// many bytes compaction would drop, damaged lines (`damagedBytes` each at
// the least, for lines too long to have been measured) included.
std::uint64_t planDrops(std::vector<LineFacts>& lines, const std::vector<std::uint64_t>& damagedBytes) {
    std::array<int, gameCount + 1> laterGames{};  // by game: how many of its games come after
    std::uint64_t dropped = 0;
    for (std::size_t at = lines.size(); at-- > 0;) {
        LineFacts& line = lines[at];
        if (line.game == 0) {
            dropped += damagedBytes[at];
            continue;
        }
        const bool recent = laterGames[line.game]++ < replaysKeptPerGame;
        line.dropsReplay = line.replayBytes > 0 && !line.record && !recent;
        if (line.dropsReplay) dropped += line.replayBytes;
    }
    return dropped;
}

// The line that takes the place of one whose replay is dropped.
std::string withoutReplay(std::string_view line) {
    // A line read as an entry is sound JSON with nothing nested.
    Json json = Json::parse(line, nullptr, false);
    json.erase("replay");
    return lineText(json);
}
}  // namespace

std::optional<std::string> compactHistory(std::string_view text) {
    std::vector<std::string_view> texts;
    std::vector<LineFacts> lines;
    std::vector<std::uint64_t> damagedBytes;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        texts.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const bool tooLong = texts.back().size() > longestHistoryLine;
        lines.push_back(factsOf(texts.back(), tooLong));
        damagedBytes.push_back(lines.back().blank ? 0 : texts.back().size() + 1);
    }
    const std::uint64_t dropped = planDrops(lines, damagedBytes);
    const bool damaged =
        std::any_of(lines.begin(), lines.end(), [](const LineFacts& line) { return line.game == 0 && !line.blank; });
    if (dropped == 0 && !damaged) return std::nullopt;
    std::string compacted;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        if (lines[at].game == 0) continue;
        compacted.append(lines[at].dropsReplay ? withoutReplay(texts[at]) : std::string(texts[at])).push_back('\n');
    }
    return compacted;
}

namespace {
const std::string changedMidway = "履歴が読み直しの途中で変わりました";

// What each line of the file is, and how many bytes it takes.
struct Survey {
    std::vector<LineFacts> lines;
    std::vector<std::uint64_t> damagedBytes;  // what dropping each line that is no entry saves
    std::uint64_t size = 0;
    FileError error;
};

Survey surveyed(Platform& files, const std::string& path) {
    Survey survey;
    survey.error = files
                       .readLines(path, longestHistoryLine,
                                  [&](std::string_view text, bool tooLong) {
                                      survey.lines.push_back(factsOf(text, tooLong));
                                      const std::uint64_t bytes = (tooLong ? longestHistoryLine : text.size()) + 1;
                                      survey.damagedBytes.push_back(survey.lines.back().blank ? 0 : bytes);
                                      survey.size += bytes;
                                  })
                       .error;
    return survey;
}

// The file's lines again, as the survey planned them: each kept one as it
// was, one whose replay goes without it, one that is no entry not at all.
FileError copyKept(Platform& files, const std::string& path, const std::vector<LineFacts>& lines,
                   const std::function<FileError(std::string_view)>& write) {
    std::size_t at = 0;
    FileError failed;
    const auto copyLine = [&](std::string_view text) -> FileError {
        if (at >= lines.size()) return changedMidway;
        const LineFacts& line = lines[at++];
        if (line.game == 0) return std::nullopt;
        if (line.dropsReplay) return write(withoutReplay(*content(text)) + "\n");
        if (FileError error = write(text)) return error;
        return write("\n");
    };
    const FileLines copied = files.readLines(path, longestHistoryLine, [&](std::string_view text, bool) {
        if (!failed) failed = copyLine(text);
    });
    if (copied.error) return copied.error;
    if (!failed && at != lines.size()) return changedMidway;
    return failed;
}
}  // namespace

CompactionOutcome compactHistoryFile(Platform& files, const std::string& path) {
    CompactionOutcome outcome;
    outcome.error = files.rewriteFile(path, [&]() -> FileUpdate {
        Survey survey = surveyed(files, path);
        if (survey.error) return {.refusal = survey.error};
        outcome.size = survey.size;
        outcome.droppable = planDrops(survey.lines, survey.damagedBytes);
        // Rewriting the whole file pays only when it drops a real share of it.
        if (outcome.droppable < survey.size / compactionShare || outcome.droppable == 0) return {.unchanged = true};
        outcome.rewritten = true;
        return {.writer = [&files, &path, lines = std::move(survey.lines)](const auto& write) {
            return copyKept(files, path, lines, write);
        }};
    });
    if (outcome.error) outcome.rewritten = false;
    return outcome;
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

HistoryKeeper::HistoryKeeper(std::string path) : path_(std::move(path)) {}

HistoryKeeper::~HistoryKeeper() { settle(); }

void HistoryKeeper::settle() { work_.wait(); }

bool HistoryKeeper::compactionDue(std::uint64_t size) {
    if (size < compactionSize || work_.busy()) return false;
    const std::lock_guard guard(surveyedLock_);
    // Until it is surveyed in this run, the file may hold anything to drop;
    // after that, at most what it held then and everything added since.
    return !surveyed_ || surveyed_->droppable + (size - std::min(size, surveyed_->size)) >= size / compactionShare;
}

FileError HistoryKeeper::keep(Platform& platform, const HistoryEntry& entry) {
    // A compaction of ours still under way holds the lock: the line waits
    // for it (a game that ends within a moment of the one before), rather
    // than for the lock's patience, which a huge file could outlast.
    settle();
    const FileAppend appended = platform.appendLine(path_, formatHistoryLine(entry));
    if (appended.error) return appended.error;
    if (!compactionDue(appended.size)) return std::nullopt;
    // Off the player's path. A compaction that fails loses nothing: the file
    // stays as it was, and a later game tries again.
    Platform* files = BackgroundWork::threaded ? &files_ : &platform;
    work_.start([this, files] {
        CompactionOutcome outcome = compactHistoryFile(*files, path_);
        if (outcome.error) return;
        if (outcome.rewritten) outcome = {outcome.size - outcome.droppable, 0, true, std::nullopt};
        const std::lock_guard guard(surveyedLock_);
        surveyed_ = outcome;
    });
    return std::nullopt;
}

}  // namespace yubisaki
