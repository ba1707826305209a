// soak_platform.h: the window system of the soak: keeps what is shown, answers boxes by dice, checks every records file written.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/per_window.h"
#include "core/platform.h"
#include "shell/records.h"

namespace yubisaki::soak {

struct Box {
    std::string text;
    std::optional<std::string> title;
    Buttons buttons;
};

class SoakPlatform final : public Platform {
public:
    explicit SoakPlatform(std::mt19937_64& dice) : dice_(dice) {}

    void setCaption(WindowId window, std::string_view text) override;
    void showWindow(WindowId window) override;
    void hideWindow(WindowId window) override;
    void closeWindow(WindowId window) override;
    void setGeometry(WindowId, Geometry) override {}
    void setTimer(WindowId window, int intervalMs) override { timers[window] = intervalMs; }
    int messageBox(std::string_view text, std::optional<std::string_view> title, Buttons buttons) override;
    double random() override;
    void reseedRandomFromClock() override { ++reseeds; }
    // Every window goes with the program.
    void quit() override;
    FileReplaced replaceFile(const std::string& path, std::size_t limit, const FileUpdater& update) override;

    std::optional<WindowId> activeWindow() const;
    bool shown(WindowId window) const { return shownWindows[window]; }
    int timer(WindowId window) const { return timers[window]; }

    // Called as each box opens, before it is answered.
    std::function<void(const Box&)> onBox;
    // The answer to a Yes/No box: true for Yes. None set: No.
    std::function<bool(const Box&)> sayYes;
    // Called with a fault the platform saw (a caption or box that is no valid UTF-8, a bad file).
    std::function<void(const std::string&)> fault;

    // The name of a window, for the faults it reports.
    std::function<std::string(WindowId)> nameOf;

    PerWindow<std::string> captions;
    PerWindow<bool> shownWindows;
    PerWindow<int> timers;
    std::vector<WindowId> activation;  // shown windows, the last shown at the end
    std::vector<Box> eventBoxes;       // the boxes of the event being delivered
    std::uint64_t boxes = 0;
    std::uint64_t captionChanges = 0;
    std::uint64_t draws = 0;
    std::uint64_t reseeds = 0;
    std::uint64_t saves = 0;
    std::optional<RecordTable> written;  // the records of the last file written
    bool quitCalled = false;

private:
    std::mt19937_64& dice_;
};

// Whether a text is well-formed UTF-8.
bool validUtf8(std::string_view text);

}  // namespace yubisaki::soak
