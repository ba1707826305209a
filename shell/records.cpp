// records.cpp: record rules, the records file format, loading and saving.
#include "shell/records.h"

#include "core/localized.h"
#include "shell/program.h"

namespace yubisaki {

namespace {
constexpr std::string_view fileBoxTitle = translatable("記録ファイル");

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n'; }

void tell(Program& program, const std::string& text) { program.messageBox(text, localized(fileBoxTitle), Buttons::Ok); }
}  // namespace

RecordRule recordRule(int game) { return gameOf(game).record; }

bool beatsRecord(RecordRule rule, Fixed4 score, Fixed4 record, Fixed4 timeLeft) {
    switch (rule) {
        case RecordRule::Higher:
            return score > record;
        case RecordRule::Lower:
            return score < record;
        case RecordRule::LowerAboveZero:
            return score < record && score > 0;
        case RecordRule::SavedWhenPositive:
            return score > 0;
        case RecordRule::SavedWhenWon:
            return score > timeLeft;
    }
    return false;
}

// Under Higher, 40 on file against our 30 stays 40; under SavedWhenPositive the same pair gives
// 30, because that rule keeps the last result that counts.
Fixed4 betterRecord(RecordRule rule, Fixed4 onFile, Fixed4 ours) {
    // A stored record of a won game is its winning score, above the 0 it was won against.
    return beatsRecord(rule, ours, onFile, 0) ? ours : onFile;
}

// A three-way merge, game by game, with `loaded` as the common starting point. Under Higher, if 10
// was loaded, another copy saved 15 and we reached 12, the result is 15. Had the file still held
// 10, our 12 would be taken without asking the rule.
RecordTable mergeRecords(const RecordTable& onFile, const RecordTable& loaded, const RecordTable& ours) {
    RecordTable merged;
    for (int game = 1; game <= gameCount; ++game) {
        if (onFile(game) == loaded(game))
            merged(game) = ours(game);  // no one else changed it
        else if (ours(game) == loaded(game))
            merged(game) = onFile(game);  // only another copy changed it
        else
            merged(game) = betterRecord(recordRule(game), onFile(game), ours(game));
    }
    return merged;
}

RecordTable defaultRecords() {
    RecordTable records;
    // 999 stands where a lower score wins, so that a first ordinary result can beat it; 0 does the
    // same where a higher one wins.
    for (int game = 1; game <= gameCount; ++game) records(game) = lowerIsBetter(recordRule(game)) ? 999 : 0;
    return records;
}

std::string formatRecords(const RecordTable& records) {
    std::string text;
    // The lines carry no game number: a record belongs to a game by its position alone, so the
    // order from game 1 up must stay.
    for (const Fixed4& record : records) text += record.text() + "\r\n";
    return text;
}

namespace {
// The text as a byte-order mark at its start says it is written: UTF-8's is
// passed over, UTF-16 in either order is read as its characters (a records
// file needs only ASCII ones; any other stands as U+FFFD, which no number holds).
std::string asWritten(std::string_view text) {
    const auto startsWith = [&](std::string_view mark) { return text.substr(0, mark.size()) == mark; };
    if (startsWith("\xEF\xBB\xBF")) return std::string(text.substr(3));
    const bool little = startsWith("\xFF\xFE");
    if (!little && !startsWith("\xFE\xFF")) return std::string(text);
    std::string read;
    for (std::size_t at = 2; at + 1 < text.size(); at += 2) {
        const auto low = static_cast<unsigned char>(text[little ? at : at + 1]);
        const auto high = static_cast<unsigned char>(text[little ? at + 1 : at]);
        const unsigned unit = high << 8 | low;
        if (unit < 0x80)
            read.push_back(static_cast<char>(unit));
        else
            read.append("\xEF\xBF\xBD");
    }
    return read;
}
}  // namespace

ParsedRecords parseRecords(std::string_view written) {
    const std::string text = asWritten(written);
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

namespace {
// A file that another copy of the program created between our read and our creation.
const std::string createdMeanwhile = "作成中にほかのプログラムが作りました";

void tellUnsaved(Program& program, const std::string& path, const std::string& reason) {
    program.platform().recordsReport(RecordsOp::Failed, path, reason);
    tell(program,
         localized("記録を保存できませんでした。") + "\r\n" + path + "\r\n" + localized("理由: ") + reason + "\r\n" +
             localized(
                 "記録はまだ失われていません。保存せずに終了するには、メニューを閉じて「いいえ」を選んでください。"));
}

FileUpdate wholly(std::string contents) { return {std::move(contents), std::nullopt}; }

RecordsFile loadExisting(Program& program, const FileContents& contents) {
    Platform& platform = program.platform();
    const std::string& path = program.options().recordsPath;
    M1& m = program.m1();
    RecordsFile file;
    if (contents.error) {
        // Only a missing file is made afresh; one that is there but cannot be
        // read keeps its records for the player to rescue.
        m.Records = defaultRecords();
        file.unreadable = contents.error;
        platform.recordsReport(RecordsOp::Failed, path, *contents.error);
        tell(program, localized("記録ファイルを読めませんでした。") + "\r\n" + path + "\r\n" + localized("理由: ") +
                          *contents.error + "\r\n" +
                          localized("初期値の記録で始めます。このファイルには保存しません。"));
        return file;
    }
    const ParsedRecords parsed = parseRecords(contents.text);
    m.Records = parsed.records;
    file.loaded = parsed.records;
    file.identity = contents.identity;
    if (!parsed.damaged && !contents.cut) {
        platform.recordsReport(RecordsOp::Loaded, path, "");
        return file;
    }
    // Keep what was read of the damaged file before anything can overwrite it.
    const std::string backup = path + ".bak";
    const FileError copyError =
        platform.replaceFile(backup, recordsFileLimit, [&](const FileContents&) { return wholly(contents.text); })
            .error;
    const std::string counted = std::to_string(parsed.numbersRead) + " of " + std::to_string(gameCount) +
                                " numbers readable" +
                                (contents.cut ? ", longer than " + std::to_string(recordsFileLimit) + " bytes" : "");
    platform.recordsReport(RecordsOp::Failed, path, "damaged: " + counted);
    tell(program, localized("記録ファイルが壊れていました。") + "\r\n" + path + "\r\n" +
                      (contents.cut ? localized("記録ファイルにしては大きすぎます（") +
                                          std::to_string(recordsFileLimit / 1024) + localized(" KB まで）。") + "\r\n"
                                    : "") +
                      localized("読めた記録") + std::to_string(parsed.numbersRead) +
                      localized("件を使い、残りは初期値にします。") + "\r\n" +
                      (copyError ? localized("元のファイルを残せませんでした（") + *copyError + localized("）。")
                                 : localized("元のファイルは ") + backup + localized(" に残しました。")));
    return file;
}
}  // namespace

RecordsFile loadOrCreateRecords(Program& program) {
    Platform& platform = program.platform();
    const std::string& path = program.options().recordsPath;
    M1& m = program.m1();
    // The file's loops run on LoopIdx, which leaves them one past the last game.
    m.LoopIdx = gameCount + 1;
    const FileContents contents = platform.readFile(path, recordsFileLimit);
    if (!contents.missing) return loadExisting(program, contents);
    RecordsFile file;
    m.Records = file.loaded;
    const FileReplaced made = platform.replaceFile(path, recordsFileLimit, [&](const FileContents& now) {
        if (!now.missing) return FileUpdate{"", createdMeanwhile};
        return wholly(formatRecords(file.loaded));
    });
    if (made.error == createdMeanwhile) return loadExisting(program, platform.readFile(path, recordsFileLimit));
    if (made.error) {
        platform.recordsReport(RecordsOp::Failed, path, *made.error);
        tell(program, localized("記録ファイルを作れませんでした。") + "\r\n" + path + "\r\n" + localized("理由: ") +
                          *made.error + "\r\n" +
                          localized("記録は保存できません。別の場所は --records FILE で指定できます。"));
        return file;
    }
    file.identity = made.identity;
    platform.recordsReport(RecordsOp::Created, path, "");
    return file;
}

bool saveRecords(Program& program, RecordsFile& file) {
    Platform& platform = program.platform();
    const std::string& path = program.options().recordsPath;
    M1& m = program.m1();
    m.LoopIdx = gameCount + 1;  // the writing loop runs on LoopIdx
    if (file.unreadable) {
        tellUnsaved(program, path,
                    localized("読めなかった記録ファイルには上書きしません（") + *file.unreadable + localized("）"));
        return false;
    }
    RecordTable written = m.Records;
    const FileReplaced saved = platform.replaceFile(path, recordsFileLimit, [&](const FileContents& now) {
        if (now.missing) {
            written = m.Records;
            return wholly(formatRecords(written));
        }
        // The path must still name the file that was loaded: a link put in
        // its place meanwhile would steer the save to a file of someone else's.
        const bool sameFile = file.identity ? now.identity == *file.identity : !parseRecords(now.text).damaged;
        if (!sameFile) return FileUpdate{"", localized("読み込んだ記録ファイルとは別のファイルに置き換わっています")};
        written = mergeRecords(parseRecords(now.text).records, file.loaded, m.Records);
        return wholly(formatRecords(written));
    });
    if (saved.error) {
        tellUnsaved(program, path, *saved.error);
        return false;
    }
    m.Records = written;
    file.loaded = written;
    file.identity = saved.identity;
    platform.recordsReport(RecordsOp::Saved, path, "");
    return true;
}

}  // namespace yubisaki
