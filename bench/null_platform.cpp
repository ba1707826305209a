// null_platform.cpp: windows, timers and boxes of the benchmarks' window system.
#include "null_platform.h"

namespace yubisaki::bench {

void NullPlatform::closeWindow(WindowId window) { captions[window].clear(); }

int NullPlatform::messageBox(std::string_view text, std::optional<std::string_view>, Buttons buttons) {
    ++boxes;
    if (onBox) onBox(text);
    if (buttons == Buttons::Ok) return answerOk;
    ++questions;
    return answerNo;
}

bool NullPlatform::nextTick(WindowId& window) {
    const auto due = timers.next();
    if (!due) return false;
    now = due->time;
    timers.advance(due->window);
    window = due->window;
    return true;
}

}  // namespace yubisaki::bench
