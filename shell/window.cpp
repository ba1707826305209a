// window.cpp: a window's view of the window system, through the Program.
#include "shell/window.h"

#include "shell/program.h"

namespace yubisaki {

Window::Window(Program& owner, WindowId id) : program(owner), m(owner.m1()), id_(id) {}

void Window::caption(std::string_view text) { program.setCaption(id_, text); }

void Window::setTimer(int intervalMs) { program.setTimer(id_, intervalMs); }

int Window::messageBox(std::string_view text) { return program.messageBox(text, std::nullopt, Buttons::Ok); }

int Window::messageBox(std::string_view text, std::string_view title) {
    return program.messageBox(text, title, Buttons::Ok);
}

int Window::question(std::string_view text, std::string_view title) {
    return program.messageBox(text, title, Buttons::YesNo);
}

int Window::drawWhole(int count, int lowest) { return program.drawWhole(count, lowest); }

void Window::reseedRandomFromClock() { program.platform().reseedRandomFromClock(); }

}  // namespace yubisaki
