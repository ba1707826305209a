// board_test.cpp: the board's numbers against a scripted history, its chart, and what --board and the board command print.
#include "shell/board.h"

#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "core/localized.h"
#include "core/windowless_platform.h"
#include "shell/records.h"
#include "support/headless_run.h"
#include "support/temporary_folder.h"

namespace yubisaki::testing {
namespace {

HistoryEntry played(int game, const char* result, bool record, const char* when, bool replay = true) {
    HistoryEntry entry;
    entry.game = game;
    entry.result = *Fixed4::parse(result);
    entry.record = record;
    entry.when = when;
    entry.replay = replay ? "tick\n" : "";
    return entry;
}

std::string scriptedHistory() {
    HistoryEntry broken = played(1, "0", false, "2025-06-04T09:00:00");
    broken.brokenOff = true;
    std::string text;
    for (const HistoryEntry& entry :
         {played(1, "12", true, "2025-06-01T10:00:00"), played(1, "9", false, "2025-06-02T10:00:00"),
          played(1, "15", true, "2025-06-03T10:00:00", false), broken, played(15, "0.4", true, "2025-06-05T10:00:00"),
          played(1, "11", false, "2025-06-06T10:00:00")})
        text += formatHistoryLine(entry) + "\n";
    return text + "torn{\"v\":1,\n";
}

RecordTable recordsWith(int game, const char* record) {
    RecordTable records = defaultRecords();
    records(game) = *Fixed4::parse(record);
    return records;
}

TEST(Board, CountsEachGamesPlaysResultsAndRecord) {
    RecordTable records = recordsWith(1, "15");
    records(15) = *Fixed4::parse("0.4");
    const Board board = makeBoard(parseHistory(scriptedHistory()), records);
    ASSERT_EQ(board.games.size(), 33u);
    EXPECT_EQ(board.skippedLines, 1);
    const BoardGame& fly = board.games[0];
    EXPECT_EQ(fly.title, "HAEタタキ");
    EXPECT_EQ(fly.unit, "匹殺");
    EXPECT_EQ(fly.record, Fixed4(15));
    EXPECT_EQ(fly.played, 4);
    EXPECT_EQ(fly.brokenOff, 1);
    EXPECT_EQ(fly.recordSet, "2025-06-03T10:00:00");
    EXPECT_EQ(fly.recordReplay, std::nullopt) << "that game's replay is gone";
    std::vector<std::string> last;
    for (const BoardResult& result : lastResults(fly)) last.push_back(result.value.text());
    EXPECT_EQ(last, (std::vector<std::string>{"12", "9", "15", "11"})) << "oldest first, as the chart runs";
    const BoardGame& quickDraw = board.games[14];
    EXPECT_EQ(quickDraw.unit, "秒殺");
    EXPECT_EQ(quickDraw.recordReplay, 5) << "entries are numbered among the readable, broken-off ones too";
    EXPECT_EQ(board.games[1].played, 0);
    EXPECT_TRUE(board.games[1].recordSet.empty());
}

TEST(Board, ARecordTheFileDoesNotHoldHasNoDate) {
    // Set in a run that was not saved: the records file stays the source.
    const Board board = makeBoard(parseHistory(scriptedHistory()), recordsWith(1, "12"));
    EXPECT_EQ(board.games[0].recordSet, "2025-06-01T10:00:00");
    EXPECT_EQ(board.games[0].recordReplay, 1);
}

TEST(Board, UnitsComeFromTheResultMessages) {
    const Board board = makeBoard({}, defaultRecords());
    const std::vector<std::pair<int, std::string>> units{{5, "花マル"}, {14, "万円"}, {18, "秒"}, {23, "ｍ"}, {24, ""},
                                                         {25, "枚差"},  {27, "差"},   {32, ""},   {33, "点"}};
    for (const auto& [game, unit] : units)
        EXPECT_EQ(board.games[static_cast<std::size_t>(game - 1)].unit, unit) << game;
}

// Every result the boards show says what it counts; a lost game that only saves wins shows no bare 0.
TEST(Board, ResultsAreShownWithTheirUnitsAndLossesAsSuch) {
    const Board board = makeBoard({}, defaultRecords());
    const auto shown = [&](int game, int value) {
        return resultText(board.games[static_cast<std::size_t>(game - 1)], Fixed4(value));
    };
    EXPECT_EQ(shown(1, 15), "15匹殺");
    EXPECT_EQ(shown(33, 8), "8点") << "baseball's runs";
    EXPECT_EQ(shown(33, 0), "0点");
    EXPECT_EQ(shown(24, 777), "777");
    EXPECT_EQ(shown(24, 0), "負け") << "the slot's 0 counts nothing";
    EXPECT_EQ(shown(32, 0), "負け");
    EXPECT_EQ(shown(25, -3), "-3枚差") << "a game that keeps its best keeps its numbers";
}

// A record is no loss: games that save only wins show their default 0 until a win is kept.
TEST(Board, ARecordNeverReadsAsALoss) {
    const Board board = makeBoard({}, recordsWith(24, "7"));
    const auto record = [&](int game) { return recordWithUnit(board.games[static_cast<std::size_t>(game - 1)]); };
    EXPECT_EQ(record(32), "0");
    EXPECT_EQ(record(26), "0");
    EXPECT_EQ(record(24), "7");
    EXPECT_EQ(record(1), "0匹殺");
    const std::string text = boardText(board);
    EXPECT_EQ(text.find("負け"), std::string::npos) << text;
}

TEST(BoardChart, OneColumnAResultOrTheBestOfSeveral) {
    BoardGame game;
    game.rule = RecordRule::Higher;
    game.record = 8;
    for (int value : {0, 8, 4}) game.results.push_back({0, "", value, value == 8, false});
    const ResultChart three = resultChart(game, 10);
    EXPECT_EQ(three.bars, "▁█▅");
    EXPECT_EQ(three.recordColumn, 1);
    const ResultChart one = resultChart(game, 1);
    EXPECT_EQ(one.bars, "█") << "the best of all three";
    EXPECT_EQ(one.recordColumn, 0);
    game.rule = RecordRule::Lower;
    EXPECT_EQ(resultChart(game, 1).bars, "▁") << "lower is better here";
    EXPECT_EQ(resultChart(BoardGame{}, 10).columns, 0);
}

TEST(BoardPrint, TextAndJsonFromTheFilesBesideEachOther) {
    TemporaryFolder folder;
    const std::string records = folder.file("r.txt");
    RecordTable held = recordsWith(1, "15");
    held(15) = *Fixed4::parse("0.4");
    std::ofstream(records, std::ios::binary) << formatRecords(held);
    std::ofstream(historyPathFor(records), std::ios::binary) << scriptedHistory();
    std::ostringstream text;
    EXPECT_EQ(printBoard(records, false, text), 0);
    EXPECT_NE(text.str().find("履歴の壊れた行を1行読み飛ばしました。"), std::string::npos);
    EXPECT_NE(
        text.str().find(
            "1. HAEタタキ\n   記録 15匹殺（2025-06-03）\n   4回プレイ（中断1回）  最近: 12匹殺 9匹殺 15匹殺 11匹殺\n"),
        std::string::npos)
        << text.str();
    EXPECT_NE(text.str().find("15. 三KIRI\n   記録 0.4秒殺（2025-06-05）  再生: --replay 5\n"), std::string::npos);
    EXPECT_NE(text.str().find("最近: 12匹殺 9匹殺 15匹殺 11匹殺\n   リプレイ（--replay 番号）: 1（記録） 2 6\n"),
              std::string::npos)
        << "every kept replay by its number; the record of game 3 has none left";
    std::ostringstream json;
    EXPECT_EQ(printBoard(records, true, json), 0);
    const auto parsed = nlohmann::json::parse(json.str());
    EXPECT_EQ(parsed["games"].size(), 33u);
    EXPECT_EQ(parsed["games"][0]["played"], 4);
    EXPECT_EQ(parsed["games"][0]["last"][0], "12");
    EXPECT_EQ(parsed["games"][0]["last"][3], "11") << "the newest last";
    EXPECT_EQ(parsed["skipped"], 1);
}

TEST(BoardPrint, AReplaySetARecordSaysSoInThePlayersLanguage) {
    TemporaryFolder folder;
    const std::string records = folder.file("r.txt");
    std::ofstream(records, std::ios::binary) << formatRecords(recordsWith(1, "15"));
    std::ofstream(historyPathFor(records), std::ios::binary) << scriptedHistory();
    const ScopedLanguage english("en");
    std::ostringstream text;
    EXPECT_EQ(printBoard(records, false, text), 0);
    EXPECT_NE(text.str().find(": 1(record) 2 6\n"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("記録"), std::string::npos) << text.str();
}

// Game 8 from the menu, three hits, to the menu again; nothing saved.
constexpr std::string_view game8WithThreeHits =
    "key C\nkey C\nkey C\nkey C\nkey C\nkey C\nkey C\nkey C\ntick\nkey X\n"
    "tick 31\nkey X\nkey X\nkey X\ntick 120\n";

// Played and kept in the history, but the run was not saved: the records
// file still holds the defaults, and the replays are there all the same.
TEST(BoardPrint, ARunNotYetSavedShowsItsReplaysNumbers) {
    TemporaryFolder folder;
    const std::string records = folder.file("r.txt");
    const HeadlessRun run = runHeadlessScript(std::string(game8WithThreeHits), records);
    std::ostringstream text;
    EXPECT_EQ(printBoard(records, false, text), 0);
    EXPECT_NE(text.str().find("8. 連DADADA(中央連打）\n   記録 0回\n   1回プレイ  最近: 3回\n"
                              "   リプレイ（--replay 番号）: 1（記録）\n"),
              std::string::npos)
        << text.str();
}

TEST(BoardPrint, TheProgramPrintsItAndTheHeadlessBoardCommandListsTheSame) {
    TemporaryFolder folder;
    const std::string records = folder.file("r.txt");
    const HeadlessRun run = runHeadlessScript(std::string(game8WithThreeHits) + "board\n", records);
    const auto boards = run.only("board");
    ASSERT_EQ(boards.size(), 1u);
    const auto& game8 = boards[0]["games"][7];
    EXPECT_EQ(game8["played"], 1);
    EXPECT_EQ(game8["last"][0], "3");
    EXPECT_EQ(game8["record"], "3") << "the record in memory, not yet saved";
    EXPECT_EQ(game8["results"][0]["replay"], true);
    const HeadlessRun printed = runHeadlessScript("", records, "--board --json");
    ASSERT_EQ(printed.events.size(), 1u);
    EXPECT_EQ(printed.events[0]["games"][7]["played"], 1);
    EXPECT_EQ(printed.events[0]["games"][7]["record"], "0") << "the records file was not saved";
}

// Lines whose members have the wrong type, with a good one between them.
std::string historyOfDamagedShapes() {
    return std::string(R"({"v":null})") + "\n" + R"({"v":"1"})" + "\n" +
           R"({"v":1,"when":"x","game":3,"broken":"yes","before":"0"})" + "\n" +
           formatHistoryLine(played(8, "4", true, "2025-06-01T10:00:00")) + "\n" +
           R"({"v":1,"when":"x","game":"8","result":"1","record":false,"before":"0"})" + "\n" +
           R"({"v":1,"when":"x","game":4294967304,"result":"1","record":false,"before":"0"})" + "\n";
}

TEST(BoardPrint, DamagedLinesOfAnyShapeAreSkippedAndCounted) {
    TemporaryFolder folder;
    const std::string records = folder.file("r.txt");
    std::ofstream(historyPathFor(records), std::ios::binary) << historyOfDamagedShapes();
    const HeadlessRun printed = runHeadlessScript("", records, "--board --json");
    EXPECT_EQ(printed.status, 0);
    ASSERT_EQ(printed.events.size(), 1u);
    EXPECT_EQ(printed.events[0]["skipped"], 5);
    EXPECT_EQ(printed.events[0]["games"][7]["played"], 1) << "4294967304 is not game 8";
    const HeadlessRun command = runHeadlessScript("board\n", records);
    EXPECT_EQ(command.status, 0);
    ASSERT_EQ(command.only("board").size(), 1u);
    EXPECT_EQ(command.only("board")[0]["skipped"], 5);
}

// The file calls of the system, each append told to a live board as the
// terminal tells it, and the whole reads of the history counted.
class LiveBoardFiles : public WindowlessPlatform {
public:
    explicit LiveBoardFiles(const std::string& recordsPath) : live(recordsPath) {}
    FileAppend appendLine(const std::string& path, std::string_view line) override {
        const FileAppend appended = Platform::appendLine(path, line);
        live.appended(path, line, appended);
        return appended;
    }
    FileLines readLines(const std::string& path, std::size_t longestLine, const LineTaker& take) override {
        ++wholeReads;
        return Platform::readLines(path, longestLine, take);
    }
    LiveBoard live;
    int wholeReads = 0;
};

// The scripted history beside a records file, and a live board of it.
struct LiveBoardCase {
    LiveBoardCase() { std::ofstream(historyPath, std::ios::binary) << scriptedHistory(); }
    // A game as the program keeps it: its line appended, its record (if it set one) in the records.
    void keep(const HistoryEntry& entry) {
        if (entry.record) records(entry.game) = entry.result;
        files.appendLine(historyPath, formatHistoryLine(entry));
    }
    std::shared_ptr<const Board> shown() { return files.live.current(files, records); }
    Board readWhole() {
        WindowlessPlatform whole;
        return loadBoard(whole, recordsPath, records);
    }

    TemporaryFolder folder;
    const std::string recordsPath = folder.file("r.txt");
    const std::string historyPath = historyPathFor(recordsPath);
    RecordTable records = recordsWith(1, "15");
    LiveBoardFiles files{recordsPath};
};

TEST(LiveBoard, TakesInEachGameAloneAndShowsWhatAWholeReadShows) {
    LiveBoardCase board;
    EXPECT_EQ(*board.shown(), board.readWhole());
    HistoryEntry broken = played(3, "0", false, "2025-07-01T09:00:03");
    broken.brokenOff = true;
    const std::vector<HistoryEntry> games{
        played(1, "13", false, "2025-07-01T09:00:01"), played(1, "16", true, "2025-07-01T09:00:02"), broken,
        played(8, "40", true, "2025-07-01T09:00:04", false), played(8, "40", false, "2025-07-01T09:00:05")};
    for (const HistoryEntry& game : games) {
        board.keep(game);
        EXPECT_EQ(*board.shown(), board.readWhole()) << game.when;
    }
    EXPECT_EQ(board.files.wholeReads, 1) << "the history was read again";
    EXPECT_EQ(board.shown()->games[7].recordReplay, std::nullopt);
    EXPECT_EQ(board.shown()->games[0].results.back().number, 8);
}

// Whatever else changed the file or the records, the board is read again whole.
TEST(LiveBoard, AnythingButItsOwnAppendHasTheHistoryReadAgain) {
    const std::vector<std::pair<std::string, std::function<void(const std::string&, RecordTable&)>>> changes{
        {"another copy's game",
         [](const std::string& history, RecordTable&) {
             WindowlessPlatform other;
             other.appendLine(history, formatHistoryLine(played(2, "7", false, "2025-07-02T10:00:00")));
         }},
        {"a torn line", [](const std::string& history,
                           RecordTable&) { std::ofstream(history, std::ios::binary | std::ios::app) << "{\"v\":1,"; }},
        {"a compaction",
         [](const std::string& history, RecordTable&) {
             std::ofstream(history, std::ios::binary)
                 << formatHistoryLine(played(1, "12", true, "2025-06-01T10:00:00")) << "\n";
         }},
        {"a record no game of the history set",
         [](const std::string&, RecordTable& records) { records(1) = *Fixed4::parse("99"); }}};
    for (const auto& [what, change] : changes) {
        LiveBoardCase board;
        board.shown();
        change(board.historyPath, board.records);
        board.keep(played(1, "3", false, "2025-07-02T11:00:00"));
        EXPECT_EQ(*board.shown(), board.readWhole()) << what;
        EXPECT_EQ(board.files.wholeReads, 2) << what;
    }
}

}  // namespace
}  // namespace yubisaki::testing
