// null_platform.cpp: windows, timers and boxes of the benchmarks' window system.
#include "null_platform.h"

#include <algorithm>

namespace yubisaki::bench {

void NullPlatform::showWindow(WindowId window) {
    std::erase(activation, window);
    activation.push_back(window);
}

void NullPlatform::hideWindow(WindowId window) { std::erase(activation, window); }

void NullPlatform::closeWindow(WindowId window) {
    std::erase(activation, window);
    captions[windowIndex(window)].clear();
    setTimer(window, 0);
}

void NullPlatform::setTimer(WindowId window, int intervalMs) {
    if (timers.interval(window) != intervalMs) timers.set(window, intervalMs, now);
}

int NullPlatform::messageBox(std::string_view text, std::optional<std::string_view>, Buttons buttons) {
    ++boxes;
    if (onBox) onBox(text);
    if (buttons == Buttons::Ok) return answerOk;
    ++questions;
    return answerNo;
}

std::optional<WindowId> NullPlatform::activeWindow() const {
    if (activation.empty()) return std::nullopt;
    return activation.back();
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
