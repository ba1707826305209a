// records_fuzz.cpp: arbitrary records files through the reader and through the menu's start-up load.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "games/game_windows.h"
#include "core/platform.h"
#include "shell/m1.h"
#include "shell/program.h"
#include "shell/records.h"
#include "support/records_check.h"

namespace {

using namespace yubisaki;

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "records_fuzz: %s\n", what);
    std::abort();
}

// A window system that shows nothing and a file system of one file in memory.
class MemoryPlatform final : public Platform {
public:
    explicit MemoryPlatform(std::string contents) : file_(std::move(contents)) {}

    void setCaption(WindowId, std::string_view) override {}
    void showWindow(WindowId) override {}
    void hideWindow(WindowId) override {}
    void closeWindow(WindowId) override {}
    void setGeometry(WindowId, Geometry) override {}
    void setTimer(WindowId, int) override {}
    int messageBox(std::string_view, std::optional<std::string_view>, Buttons buttons) override {
        return buttons == Buttons::Ok ? answerOk : answerNo;
    }
    double random() override { return 0.5; }
    void reseedRandomFromClock() override {}
    void quit() override {}
    bool fileExists(const std::string&) override { return file_.has_value(); }
    FileContents readFile(const std::string&) override {
        if (!file_) return {"", std::string("no such file")};
        return {*file_, std::nullopt};
    }
    FileError replaceFile(const std::string&, std::string_view contents) override {
        file_ = std::string(contents);
        return std::nullopt;
    }
    FileError copyFile(const std::string&, const std::string&) override { return std::nullopt; }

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
    Program program(platform, ProgramOptions{"records.txt", makeGameWindows});
    program.start();
    require(program.m1().Records == parsed.records, "loaded records differ from the reader's");
    require(platform.file() == text, "loading changed the records file");
    return 0;
}
