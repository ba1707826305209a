// null_platform.h: a window system that costs next to nothing, for measuring the system itself.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "core/per_window.h"
#include "core/platform.h"
#include "core/random_source.h"
#include "core/timer_schedule.h"

namespace yubisaki::bench {

// Captions are stored, not shown; boxes are answered at once (OK, or No);
// timers run on a virtual clock the way the headless front end runs them,
// so that a script can be planned on it. Files live in memory: a game's end
// appends to the history as on a real platform, but no call reaches the
// file system, so a benchmark measures the system and not the disk (unless
// it asks for the disk).
class NullPlatform final : public Platform {
public:
    explicit NullPlatform(std::uint64_t seed = 1) : random_(seed) {}

    void setCaption(WindowId window, std::string_view text) override {
        captions[window] = text;
        if (onCaption) onCaption(window, text);
    }
    void showWindow(WindowId) override {}
    void hideWindow(WindowId) override {}
    void closeWindow(WindowId window) override;
    void setGeometry(WindowId, Geometry) override {}
    void setTimer(WindowId window, int intervalMs) override { timers.set(window, intervalMs, now); }
    int messageBox(std::string_view, std::optional<std::string_view>, Buttons buttons) override;
    double random() override { return random_.next(); }
    void reseedRandomFromClock() override { random_.reseed(static_cast<std::uint64_t>(now)); }
    void quit() override { ended = true; }

    FileContents readFile(const std::string& path, std::size_t limit) override;
    FileLines readLines(const std::string& path, std::size_t longestLine, const LineTaker& take) override;
    FileReplaced replaceFile(const std::string& path, std::size_t limit, const FileUpdater& update) override;
    FileAppend appendLine(const std::string& path, std::string_view line) override;
    FileError rewriteFile(const std::string& path, const std::function<FileUpdate()>& rewrite) override;

    // The next due tick, as the headless `tick` delivers it; false when no timer runs.
    bool nextTick(WindowId& window);

    // Told of every caption and box, for a driver that watches them.
    std::function<void(WindowId, std::string_view)> onCaption;
    std::function<void(std::string_view)> onBox;

    PerWindow<std::string> captions;
    TimerSchedule timers;
    std::int64_t now = 0;
    std::uint64_t boxes = 0;
    std::uint64_t questions = 0;
    bool ended = false;
    // The files the system wrote, by path, and how many lines it appended.
    std::map<std::string, std::string, std::less<>> files;
    std::uint64_t appends = 0;
    // The system's own file calls instead, for what the disk costs the player.
    bool onDisk = false;

private:
    RandomSource random_;
};

}  // namespace yubisaki::bench
