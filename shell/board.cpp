// board.cpp: the board's numbers from the history and the records, its chart, and its text and JSON forms.
#include "shell/board.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>

#include <nlohmann/json.hpp>

#include "core/localized.h"
#include "shell/catalogue.h"
#include "shell/records.h"

namespace yubisaki {

namespace {
using Json = nlohmann::ordered_json;

// The words unitOf cuts out of the result lines, marked for the catalogs.
[[maybe_unused]] constexpr std::array cutWords{translatable("差"), translatable("枚差"), translatable("ｍ")};

// The unit a result message puts after the number: the whole text after it
// for a count, the words before "で" for a won game ("枚差で勝利！！"), none
// for a message that shows no number.
std::string unitOf(const Game& game) {
    if (!game.result.unit.empty()) return std::string(game.result.unit);
    const ResultLine& line = game.result.won;
    if (line.value != Shows::score) return "";
    if (game.result.judged == Judged::count) return std::string(line.after);
    return std::string(line.after.substr(0, line.after.find("で")));  // see cutWords
}

constexpr std::array<std::string_view, 8> blocks{"▁", "▂", "▃", "▄", "▅", "▆", "▇", "█"};
constexpr std::array<std::string_view, 8> digits{"１", "２", "３", "４", "５", "６", "７", "８"};
constexpr std::string_view recordMark = "▲";

std::string valueWithUnit(Fixed4 value, const BoardGame& game) { return resultText(game, value); }

// The numbers of a game's kept replays in lines of about 80 columns; nothing when it has none.
std::string replayNumbersText(const BoardGame& game) {
    const auto kept = keptReplays(game);
    if (kept.empty()) return "";
    std::string text = localized("   リプレイ（--replay 番号）:");
    int column = 29;
    for (const BoardResult& result : kept) {
        // The numbers are ASCII; the mark is two columns a character.
        const int width = static_cast<int>(std::to_string(result.number).size()) + (result.record ? 8 : 0);
        if (column + 1 + width > 78) {
            text += "\n    ";
            column = 4;
        }
        text.append(" ").append(replayLabel(result));  // appended: GCC 12 warns falsely on " " + string
        column += 1 + width;
    }
    return text.append("\n");
}
}  // namespace

std::string resultText(const BoardGame& game, Fixed4 value) {
    // Such a game's lost result is no count of anything (the slot's 0).
    if (game.rule == RecordRule::SavedWhenPositive && value <= Fixed4(0)) return localized(lostResult);
    return value.text() + localized(game.unit);
}

std::string recordWithUnit(const BoardGame& game) { return game.record.text() + localized(game.unit); }

BoardTally::BoardTally(const RecordTable& records) {
    for (int number = 1; number <= gameCount; ++number) {
        const Game& game = gameOf(number);
        BoardGame shown;
        shown.game = number;
        shown.title = game.catalogue.title;
        shown.unit = unitOf(game);
        shown.rule = game.record;
        shown.record = records(number);
        board_.games.push_back(std::move(shown));
    }
}

namespace {
// The latest game that set the record the file holds set it.
bool setsTheRecord(const HistoryEntry& entry, const BoardGame& game) {
    return !entry.brokenOff && entry.record && entry.result == game.record;
}

void addToBoard(Board& board, const HistoryEntry& entry) {
    BoardGame& game = board.games[static_cast<std::size_t>(entry.game - 1)];
    if (entry.brokenOff) {
        ++game.brokenOff;
        return;
    }
    ++game.played;
    game.results.push_back({entry.number, entry.when, entry.result, entry.record, entry.hasReplay});
    if (setsTheRecord(entry, game)) {
        game.recordSet = entry.when;
        game.recordReplay = entry.hasReplay ? std::optional<int>(entry.number) : std::nullopt;
    }
}
}  // namespace

void BoardTally::add(const HistoryEntry& entry) { addToBoard(board_, entry); }

Board BoardTally::finish(int skippedLines, FileError historyError) && {
    board_.skippedLines = skippedLines;
    board_.historyError = std::move(historyError);
    return std::move(board_);
}

Board makeBoard(const History& history, const RecordTable& records) {
    BoardTally tally(records);
    for (const HistoryEntry& entry : history.entries) tally.add(entry);
    return std::move(tally).finish(history.skippedLines, history.error);
}

RecordTable recordsForBoard(Platform& platform, const std::string& recordsPath) {
    const FileContents contents = platform.readFile(recordsPath, recordsFileLimit);
    if (contents.error || contents.cut) return defaultRecords();
    return parseRecords(contents.text).records;
}

namespace {
Board readBoard(Platform& platform, const std::string& recordsPath, const RecordTable& records, HistoryRead& read) {
    BoardTally tally(records);
    read = readHistory(platform, historyPathFor(recordsPath), false, [&](HistoryEntry&& entry) { tally.add(entry); });
    // A read that failed midway shows no history rather than part of one.
    if (read.error) return std::move(BoardTally(records)).finish(0, read.error);
    return std::move(tally).finish(read.skippedLines, std::nullopt);
}
}  // namespace

Board loadBoard(Platform& platform, const std::string& recordsPath, const RecordTable& records) {
    HistoryRead read;
    return readBoard(platform, recordsPath, records, read);
}

LiveBoard::LiveBoard(const std::string& recordsPath)
    : recordsPath_(recordsPath), historyPath_(historyPathFor(recordsPath)) {}

std::shared_ptr<const Board> LiveBoard::current(Platform& platform, const RecordTable& records) {
    takenLast_.clear();
    readWholeLast_ = !board_ || !fileSize_ || !takeAppended(records);
    if (readWholeLast_) {
        takenLast_.clear();
        readWhole(platform, records);
    }
    return board_;
}

void LiveBoard::appended(const std::string& path, std::string_view line, const FileAppend& result) {
    if (path != historyPath_) return;
    // The file grew by this line alone: the line is all that the board lacks.
    if (!result.error && fileSize_ && *fileSize_ + line.size() + 1 == result.size) {
        fileSize_ = result.size;
        appended_.emplace_back(line);
        return;
    }
    fileSize_.reset();
    appended_.clear();
}

void LiveBoard::readWhole(Platform& platform, const RecordTable& records) {
    board_ = std::make_shared<const Board>(readBoard(platform, recordsPath_, records, read_));
    records_ = records;
    appended_.clear();
    fileSize_ = read_.error ? std::nullopt : read_.size;
}

bool LiveBoard::takeAppended(const RecordTable& records) {
    if (appended_.empty() && records == records_) return true;
    Board board = *board_;
    for (BoardGame& game : board.games) game.record = records(game.game);
    std::array<bool, gameCount + 1> setHere{};
    for (const std::string& line : appended_)
        takeHistoryLine(read_, line, false, true, [&](HistoryEntry&& entry) {
            if (!isGameNumber(entry.game)) return;
            setHere[static_cast<std::size_t>(entry.game)] |=
                setsTheRecord(entry, board.games[static_cast<std::size_t>(entry.game - 1)]);
            addToBoard(board, entry);
            takenLast_.push_back(std::move(entry));
        });
    appended_.clear();
    // A record that changed and none of the lines set was set by a game
    // before them, or by none: only the whole history tells which.
    for (int game = 1; game <= gameCount; ++game)
        if (records(game) != records_(game) && !setHere[static_cast<std::size_t>(game)]) return false;
    board.skippedLines = read_.skippedLines;
    board_ = std::make_shared<const Board>(std::move(board));
    records_ = records;
    return true;
}

std::vector<BoardResult> keptReplays(const BoardGame& game) {
    std::vector<BoardResult> kept;
    for (const BoardResult& result : game.results)
        if (result.hasReplay) kept.push_back(result);
    return kept;
}

std::string replayLabel(const BoardResult& result) {
    std::string label = std::to_string(result.number);
    if (result.record) label += localized(recordReplayMark);
    return label;
}

std::vector<BoardResult> lastResults(const BoardGame& game, int count) {
    const auto shown = std::min<std::size_t>(game.results.size(), static_cast<std::size_t>(std::max(count, 0)));
    return {game.results.end() - static_cast<std::ptrdiff_t>(shown), game.results.end()};
}

ResultChart resultChart(const BoardGame& game, int width) {
    ResultChart chart;
    const auto& results = game.results;
    if (results.empty() || width < 1) return chart;
    const std::size_t count = results.size();
    chart.columns = static_cast<int>(std::min<std::size_t>(count, static_cast<std::size_t>(width)));
    const auto [lowest, highest] = std::minmax_element(results.begin(), results.end(),
                                                       [](const auto& a, const auto& b) { return a.value < b.value; });
    const Fixed4 span = highest->value - lowest->value;
    const bool higher = !lowerIsBetter(game.rule);
    for (int column = 0; column < chart.columns; ++column) {
        // Each column stands for a run of results and shows its best.
        const std::size_t from = count * static_cast<std::size_t>(column) / static_cast<std::size_t>(chart.columns);
        const std::size_t to = count * static_cast<std::size_t>(column + 1) / static_cast<std::size_t>(chart.columns);
        Fixed4 best = results[from].value;
        for (std::size_t at = from; at < to; ++at) {
            const Fixed4 value = results[at].value;
            if (higher ? value > best : value < best) best = value;
            if (results[at].record && results[at].value == game.record) chart.recordColumn = column;
        }
        std::size_t level = blocks.size() / 2;
        if (span > 0)
            level = static_cast<std::size_t>(std::lround((best - lowest->value).toDouble() / span.toDouble() * 7));
        chart.levels.push_back(static_cast<int>(std::min(level, blocks.size() - 1)));
    }
    chart.bars = chartText(chart, ChartGlyphs::blocks);
    return chart;
}

std::string chartText(const ResultChart& chart, ChartGlyphs glyphs) {
    const auto& set = glyphs == ChartGlyphs::digits ? digits : blocks;
    std::string text;
    for (const int level : chart.levels) text += set[static_cast<std::size_t>(std::clamp(level, 0, 7))];
    return text;
}

std::string boardText(const Board& board) {
    // Built by appending piece after piece: GCC 12 warns falsely on chains of "text" + string.
    std::string text = localized("ゆびさき横丁　記録ボード") + "\n";
    const auto add = [&text](std::initializer_list<std::string_view> pieces) {
        for (std::string_view piece : pieces) text.append(piece);
    };
    if (board.historyError)
        add({localized("履歴を読めませんでした（"), *board.historyError, localized("）。記録だけを表示します。"),
             "\n"});
    if (board.skippedLines > 0)
        add({localized("履歴の壊れた行を"), std::to_string(board.skippedLines), localized("行読み飛ばしました。"),
             "\n"});
    constexpr int chartWidth = 40;
    for (const BoardGame& game : board.games) {
        add({"\n", std::to_string(game.game), ". ", shownTitle(game.title), "\n   ", localized("記録 "),
             recordWithUnit(game)});
        if (!game.recordSet.empty())
            add({localized("（"), std::string_view(game.recordSet).substr(0, 10), localized("）")});
        if (game.recordReplay) add({localized("  再生: --replay "), std::to_string(*game.recordReplay)});
        add({"\n   ", std::to_string(game.played), localized("回プレイ")});
        if (game.brokenOff > 0) add({localized("（中断"), std::to_string(game.brokenOff), localized("回）")});
        const auto last = lastResults(game);
        if (!last.empty()) add({localized("  最近:")});
        for (const BoardResult& result : last) add({" ", valueWithUnit(result.value, game)});
        add({"\n"});
        // From the history, not the records file: also the games of a run not saved.
        text += replayNumbersText(game);
        const ResultChart chart = resultChart(game, chartWidth);
        if (chart.columns == 0) continue;
        add({"   ", chart.bars, "\n"});
        if (chart.recordColumn)
            add({"   ", std::string(static_cast<std::size_t>(*chart.recordColumn), ' '), recordMark, localized(" 記録"),
                 "\n"});
    }
    return text;
}

namespace {
// The board's JSON handed to `put` piece by piece; streams are left out, so
// that the browser's engine carries no locale machinery for it.
template <class Put>
void emitBoardJson(const Board& board, std::string_view leadingMembers, Put put) {
    const auto text = [](const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); };
    put("{");
    if (!leadingMembers.empty()) {
        put(leadingMembers);
        put(",");
    }
    put("\"games\":[");
    for (const BoardGame& game : board.games) {
        if (game.game > 1) put(",");
        Json last = Json::array();
        for (const BoardResult& result : lastResults(game)) last.push_back(result.value.text());
        Json figures{{"game", game.game},
                     {"title", std::string(game.title)},
                     {"unit", game.unit},
                     {"record", game.record.text()},
                     {"recordSet", game.recordSet.empty() ? Json(nullptr) : Json(game.recordSet)},
                     {"recordReplay", game.recordReplay ? Json(*game.recordReplay) : Json(nullptr)},
                     {"played", game.played},
                     {"brokenOff", game.brokenOff},
                     {"last", last}};
        // The figures, then every result one by one, never all of them as one document.
        std::string opened = text(figures);
        opened.pop_back();
        put(opened);
        put(",\"results\":[");
        for (std::size_t at = 0; at < game.results.size(); ++at) {
            const BoardResult& result = game.results[at];
            if (at > 0) put(",");
            put(text({{"n", result.number},
                      {"when", result.when},
                      {"result", result.value.text()},
                      {"record", result.record},
                      {"replay", result.hasReplay}}));
        }
        put("]}");
    }
    put("],\"skipped\":");
    put(std::to_string(board.skippedLines));
    put(",\"historyError\":");
    put(board.historyError ? text(*board.historyError) : std::string("null"));
    put("}");
}
}  // namespace

void writeBoardJson(const Board& board, std::ostream& out, std::string_view leadingMembers) {
    emitBoardJson(board, leadingMembers, [&out](std::string_view piece) { out << piece; });
}

std::string boardJson(const Board& board, std::string_view leadingMembers) {
    std::string json;
    emitBoardJson(board, leadingMembers, [&json](std::string_view piece) { json += piece; });
    return json;
}

int printBoard(const std::string& recordsPath, bool json, std::ostream& out) {
    WindowlessPlatform files;
    const Board board = loadBoard(files, recordsPath, recordsForBoard(files, recordsPath));
    if (json) {
        writeBoardJson(board, out);
        out << '\n';
    } else
        out << boardText(board);
    out.flush();
    return out ? 0 : 1;
}

}  // namespace yubisaki
