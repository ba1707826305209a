// scripted_platform.h: a platform for tests that records what the system shows and answers as told.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/per_window.h"
#include "core/platform.h"
#include "core/random_source.h"

namespace yubisaki::testing {

struct Box {
    std::string text;
    std::optional<std::string> title;
    Buttons buttons;
};

struct CaptionChange {
    WindowId window;
    std::string text;
};

// File calls that fail on demand. Each one set makes every call of its kind
// fail with that reason, without touching the disk, until it is reset.
struct FileFailures {
    FileError read;     // readFile and readLines
    FileError replace;  // replaceFile of the records file
    FileError backup;   // replaceFile of a copy kept beside it (".bak")
    FileError append;   // appendLine
};

struct RecordsEvent {
    RecordsOp op;
    std::string path;
    std::string detail;
};

class ScriptedPlatform : public Platform {
public:
    ScriptedPlatform() : random_(1) {}

    void setCaption(WindowId window, std::string_view text) override;
    void showWindow(WindowId window) override;
    void hideWindow(WindowId window) override;
    void closeWindow(WindowId window) override;
    void setGeometry(WindowId window, Geometry twips) override { geometry[window] = twips; }
    void setTimer(WindowId window, int intervalMs) override;
    int messageBox(std::string_view text, std::optional<std::string_view> title, Buttons buttons) override;
    double random() override;
    void reseedRandomFromClock() override { ++reseeds; }
    void quit() override { quitCalled = true; }
    FileContents readFile(const std::string& path, std::size_t limit) override;
    FileLines readLines(const std::string& path, std::size_t longestLine, const LineTaker& take) override;
    FileReplaced replaceFile(const std::string& path, std::size_t limit, const FileUpdater& update) override;
    FileAppend appendLine(const std::string& path, std::string_view line) override;
    void recordsReport(RecordsOp op, const std::string& path, const std::string& detail) override {
        records.push_back({op, path, detail});
    }

    // The next random draws, first in first out; after them a fixed-seed generator.
    void forceRandom(std::initializer_list<double> values);
    std::size_t forcedRandomLeft() const { return forcedRandom_.size(); }

    const std::string& caption(WindowId window) const { return captions[window]; }
    // The interval the window system was last told for the window's timer.
    int timer(WindowId window) const { return timers[window]; }
    bool isShown(WindowId window) const { return shown[window]; }

    PerWindow<std::string> captions;
    std::vector<CaptionChange> captionHistory;  // every caption set, also repeats
    PerWindow<bool> shown;
    PerWindow<int> timers;
    PerWindow<Geometry> geometry;
    std::vector<WindowId> closed;  // every close, in order
    std::vector<Box> boxes;        // every box, in order
    std::deque<int> answers;       // answers to Yes/No boxes; none left: No
    int unansweredQuestions = 0;
    std::function<void(const Box&)> onBox;  // called as each box opens
    std::vector<RecordsEvent> records;
    FileFailures failFiles;
    int draws = 0;
    int reseeds = 0;
    bool quitCalled = false;

private:
    std::deque<double> forcedRandom_;
    RandomSource random_;
};

}  // namespace yubisaki::testing
