// windowless_platform.h: the seam with nothing to show: for work that needs only its file calls.
#pragma once

#include "core/platform.h"

namespace yubisaki {

// Captions, windows and timers go nowhere; a box is answered at once (OK, or
// No); the file calls are the system's own. Reading the history with no
// window, and tests that watch only files, build on it.
class WindowlessPlatform : public Platform {
public:
    void setCaption(WindowId, std::string_view) override {}
    void showWindow(WindowId) override {}
    void hideWindow(WindowId) override {}
    void closeWindow(WindowId) override {}
    void setGeometry(WindowId, Geometry) override {}
    void setTimer(WindowId, int) override {}
    int messageBox(std::string_view, std::optional<std::string_view>, Buttons buttons) override {
        return buttons == Buttons::Ok ? answerOk : answerNo;
    }
    double random() override { return 0.0; }
    void reseedRandomFromClock() override {}
    void quit() override {}
};

}  // namespace yubisaki
