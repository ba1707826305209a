// file_attack.cpp: one file operation of the system alone in a process, for a driver that kills it or fails its system calls one by one.
//
// Usage: yubisaki_file_attack append|compact|save PATH
// Writes "begins" to standard error just before the operation, then what
// it reported to standard output: "done", "unchanged" or "failed: REASON".
#include <cstdio>
#include <string>
#include <string_view>

#include "core/windowless_platform.h"
#include "shell/history.h"
#include "shell/records.h"

namespace {

using namespace yubisaki;

// The line an append adds, and what a save writes: fixed, so that the
// driver knows what the file must hold afterwards.
HistoryEntry appended() {
    HistoryEntry entry;
    entry.when = "2025-06-01T10:00:00";
    entry.game = 8;
    entry.result = 12;
    entry.record = true;
    entry.replay = "up c\ntick 5\nup x\n";
    return entry;
}

RecordTable saved() {
    RecordTable records = defaultRecords();
    for (int game = 1; game <= gameCount; ++game) records(game) = game * 3;
    return records;
}

int report(const FileError& error, bool changed = true) {
    std::printf("%s\n", error ? ("failed: " + *error).c_str() : changed ? "done" : "unchanged");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string_view operation = argv[1];
    const std::string path = argv[2];
    WindowlessPlatform files;
    std::fputs("begins\n", stderr);
    if (operation == "append") return report(files.appendLine(path, formatHistoryLine(appended())).error);
    if (operation == "compact") {
        const CompactionOutcome outcome = compactHistoryFile(files, path);
        return report(outcome.error, outcome.rewritten);
    }
    if (operation == "save")
        return report(files
                          .replaceFile(path, recordsFileLimit,
                                       [](const FileContents&) { return FileUpdate{formatRecords(saved())}; })
                          .error);
    return 2;
}
