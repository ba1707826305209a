// window.cpp: a window's view of the window system, through the Program.
#include "shell/window.h"

#include <algorithm>
#include <limits>

#include "shell/program.h"

namespace yubisaki {

namespace {
using Int16 = std::int16_t;

std::optional<Int16> asInt16(int value) {
    if (value < std::numeric_limits<Int16>::min() || value > std::numeric_limits<Int16>::max()) return std::nullopt;
    return static_cast<Int16>(value);
}

OwnValue valueAt(Int16* variable) { return int{*variable}; }
OwnValue valueAt(bool* variable) { return *variable; }
OwnValue valueAt(Fixed4* variable) { return *variable; }
OwnValue valueAt(std::span<Int16> elements) { return std::vector<int>(elements.begin(), elements.end()); }
OwnValue valueAt(std::span<bool> elements) { return std::vector<bool>(elements.begin(), elements.end()); }

bool store(Int16* variable, const OwnValue& value) {
    const int* whole = std::get_if<int>(&value);
    const auto fits = whole ? asInt16(*whole) : std::nullopt;
    if (fits) *variable = *fits;
    return fits.has_value();
}

bool store(bool* variable, const OwnValue& value) {
    const bool* flag = std::get_if<bool>(&value);
    if (flag) *variable = *flag;
    return flag != nullptr;
}

bool store(Fixed4* variable, const OwnValue& value) {
    const Fixed4* number = std::get_if<Fixed4>(&value);
    if (number) *variable = *number;
    return number != nullptr;
}

bool store(std::span<Int16> elements, const OwnValue& value) {
    const auto* wholes = std::get_if<std::vector<int>>(&value);
    if (!wholes || wholes->size() != elements.size()) return false;
    if (!std::all_of(wholes->begin(), wholes->end(), [](int whole) { return asInt16(whole).has_value(); }))
        return false;
    std::transform(wholes->begin(), wholes->end(), elements.begin(), [](int whole) { return *asInt16(whole); });
    return true;
}

bool store(std::span<bool> elements, const OwnValue& value) {
    const auto* flags = std::get_if<std::vector<bool>>(&value);
    if (!flags || flags->size() != elements.size()) return false;
    std::copy(flags->begin(), flags->end(), elements.begin());
    return true;
}

void clear(Int16* variable) { *variable = 0; }
void clear(bool* variable) { *variable = false; }
void clear(Fixed4* variable) { *variable = 0; }
void clear(std::span<Int16> elements) { std::fill(elements.begin(), elements.end(), Int16{0}); }
void clear(std::span<bool> elements) { std::fill(elements.begin(), elements.end(), false); }
}  // namespace

Window::Window(Program& owner, WindowId id) : program(owner), m(owner.m1()), id_(id) {}

std::vector<OwnVariable> Window::ownVariables() const {
    std::vector<OwnVariable> variables;
    for (const Owned& owned : owned_)
        variables.push_back({owned.name, std::visit([](auto where) { return valueAt(where); }, owned.where)});
    return variables;
}

bool Window::setOwnVariable(std::string_view name, const OwnValue& value) {
    const auto owned = std::find_if(owned_.begin(), owned_.end(), [name](const Owned& o) { return o.name == name; });
    return owned != owned_.end() && std::visit([&value](auto where) { return store(where, value); }, owned->where);
}

void Window::clearOwnVariables() {
    for (const Owned& owned : owned_) std::visit([](auto where) { clear(where); }, owned.where);
}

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
