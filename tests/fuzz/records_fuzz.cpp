// records_fuzz.cpp: arbitrary records files through the reader and through the menu's start-up load.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "games/game_windows.h"
#include "core/platform.h"
#include "core/windowless_platform.h"
#include "shell/m1.h"
#include "shell/program.h"
#include "shell/records.h"
#include "support/records_check.h"
#include "fuzz/fuzz_checks.h"

namespace {

using yubisaki::fuzz::require;

using namespace yubisaki;

// A window system that shows nothing and a file system of one file in memory.
class MemoryPlatform final : public WindowlessPlatform {
public:
    explicit MemoryPlatform(std::string contents) : file_(std::move(contents)) {}

    double random() override { return 0.5; }
    FileContents readFile(const std::string&, std::size_t limit) override {
        FileContents contents;
        contents.missing = !file_;
        if (contents.missing) contents.error = "no such file";
        if (file_) contents.text = file_->substr(0, limit);
        contents.cut = file_ && file_->size() > limit;
        return contents;
    }
    FileReplaced replaceFile(const std::string& path, std::size_t limit, const FileUpdater& update) override {
        if (path.ends_with(".bak")) return {};  // the copy of a damaged file is not the one watched
        FileUpdate next = update(readFile(path, limit));
        if (!next.refusal) file_ = std::move(next.contents);
        return {next.refusal, {}};
    }

    const std::optional<std::string>& file() const { return file_; }

private:
    std::optional<std::string> file_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const ParsedRecords parsed = parseRecords(text);
    require(parsed.numbersRead >= 0 && parsed.numbersRead <= gameCount, "count of numbers read out of range");
    require(parsed.damaged == (parsed.numbersRead < gameCount), "damaged flag disagrees with the count");

    // Whatever was read, writing it out and reading it back loses nothing.
    const std::string written = formatRecords(parsed.records);
    require(testing::isWellFormedRecordsFile(written), "written records are not 33 plain decimal lines");
    const ParsedRecords again = parseRecords(written);
    require(!again.damaged, "written records read back as damaged");
    require(again.records == parsed.records, "written records read back differently");

    // The menu's load takes exactly what the reader took, and leaves the file alone.
    MemoryPlatform platform(text);
    Program program(platform, ProgramOptions{"records.txt", gameFamilies()});
    program.start();
    require(program.m1().Records == parseRecords(text.substr(0, recordsFileLimit)).records,
            "loaded records differ from the reader's");
    require(platform.file() == text, "loading changed the records file");
    return 0;
}
