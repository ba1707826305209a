// records.cpp: record rules, the records file format, loading and saving.
#include "shell/records.h"

#include "shell/program.h"

namespace yubisaki {

namespace {
constexpr std::string_view fileBoxTitle = "記録ファイル";

constexpr bool lowerIsBetter(RecordRule rule) {
    return rule == RecordRule::Lower || rule == RecordRule::LowerAboveZero;
}

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n'; }

void tell(Program& program, const std::string& text) {
    program.messageBox(text, fileBoxTitle, Buttons::Ok);
}
}  // namespace

RecordRule recordRule(int game) { return gameOf(game).record; }

bool beatsRecord(RecordRule rule, Fixed4 score, Fixed4 record, Fixed4 timeLeft) {
    switch (rule) {
        case RecordRule::Higher: return score > record;
        case RecordRule::Lower: return score < record;
        case RecordRule::LowerAboveZero: return score < record && score > 0;
        case RecordRule::SavedWhenPositive: return score > 0;
        case RecordRule::SavedWhenWon: return score > timeLeft;
    }
    return false;
}

RecordTable defaultRecords() {
    RecordTable records;
    for (int game = 1; game <= gameCount; ++game) records(game) = lowerIsBetter(recordRule(game)) ? 999 : 0;
    return records;
}

std::string formatRecords(const RecordTable& records) {
    std::string text;
    for (const Fixed4& record : records) text += record.text() + "\r\n";
    return text;
}

ParsedRecords parseRecords(std::string_view text) {
    ParsedRecords parsed{defaultRecords(), 0, false};
    int position = 0;
    std::size_t at = 0;
    while (position < gameCount) {
        while (at < text.size() && isSeparator(text[at])) ++at;
        if (at == text.size()) break;
        const std::size_t start = at;
        while (at < text.size() && !isSeparator(text[at])) ++at;
        ++position;
        if (const auto value = Fixed4::parse(text.substr(start, at - start))) {
            parsed.records(position) = *value;
            ++parsed.numbersRead;
        }
    }
    parsed.damaged = parsed.numbersRead < gameCount;
    return parsed;
}

void loadOrCreateRecords(Program& program) {
    Platform& platform = program.platform();
    const std::string& path = program.options().recordsPath;
    M1& m = program.m1();
    // The file's loops run on LoopIdx, which leaves them one past the last game.
    m.LoopIdx = gameCount + 1;
    if (!platform.fileExists(path)) {
        m.Records = defaultRecords();
        if (const FileError error = platform.replaceFile(path, formatRecords(m.Records))) {
            platform.recordsReport(RecordsOp::Failed, path, *error);
            tell(program, "記録ファイルを作れませんでした。\r\n" + path + "\r\n理由: " + *error +
                              "\r\n記録は保存できません。別の場所は --records FILE で指定できます。");
        } else {
            platform.recordsReport(RecordsOp::Created, path, "");
        }
        return;
    }
    const FileContents contents = platform.readFile(path);
    if (contents.error) {
        m.Records = defaultRecords();
        platform.recordsReport(RecordsOp::Failed, path, *contents.error);
        tell(program, "記録ファイルを読めませんでした。\r\n" + path + "\r\n理由: " + *contents.error +
                          "\r\n初期値の記録で始めます。");
        return;
    }
    const ParsedRecords parsed = parseRecords(contents.text);
    m.Records = parsed.records;
    if (!parsed.damaged) {
        platform.recordsReport(RecordsOp::Loaded, path, "");
        return;
    }
    // Keep the damaged file for the player before anything can overwrite it.
    const std::string backup = path + ".bak";
    const FileError copyError = platform.copyFile(path, backup);
    const std::string counted = std::to_string(parsed.numbersRead) + " of " + std::to_string(gameCount) + " numbers readable";
    platform.recordsReport(RecordsOp::Failed, path, "damaged: " + counted);
    tell(program, "記録ファイルが壊れていました。\r\n" + path + "\r\n読めた記録" +
                      std::to_string(parsed.numbersRead) + "件を使い、残りは初期値にします。\r\n" +
                      (copyError ? "元のファイルを残せませんでした（" + *copyError + "）。"
                                 : "元のファイルは " + backup + " に残しました。"));
}

bool saveRecords(Program& program) {
    Platform& platform = program.platform();
    const std::string& path = program.options().recordsPath;
    program.m1().LoopIdx = gameCount + 1;  // the writing loop runs on LoopIdx
    if (const FileError error = platform.replaceFile(path, formatRecords(program.m1().Records))) {
        platform.recordsReport(RecordsOp::Failed, path, *error);
        tell(program, "記録を保存できませんでした。\r\n" + path + "\r\n理由: " + *error +
                          "\r\n記録はまだ失われていません。保存せずに終了するには、メニューを閉じて「いいえ」を選んでください。");
        return false;
    }
    platform.recordsReport(RecordsOp::Saved, path, "");
    return true;
}

}  // namespace yubisaki
