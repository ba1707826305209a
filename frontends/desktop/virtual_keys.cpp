// virtual_keys.cpp: the table from Qt keys to virtual-key codes.
#include "frontends/desktop/virtual_keys.h"

#include <array>
#include <utility>

#include "core/keys.h"

namespace yubisaki::desktop {

namespace {
constexpr std::array<std::pair<int, int>, 31> namedKeys{{
    {Qt::Key_Backspace, vk::back},
    {Qt::Key_Tab, vk::tab},
    {Qt::Key_Backtab, vk::tab},
    {Qt::Key_Return, vk::enter},
    {Qt::Key_Enter, vk::enter},
    {Qt::Key_Shift, vk::shift},
    {Qt::Key_Control, vk::control},
    {Qt::Key_Alt, vk::alt},
    {Qt::Key_AltGr, vk::alt},
    {Qt::Key_Pause, vk::pause},
    {Qt::Key_CapsLock, vk::capital},
    {Qt::Key_Escape, vk::escape},
    {Qt::Key_Space, vk::space},
    {Qt::Key_PageUp, vk::pageUp},
    {Qt::Key_PageDown, vk::pageDown},
    {Qt::Key_End, vk::end},
    {Qt::Key_Home, vk::home},
    {Qt::Key_Left, vk::left},
    {Qt::Key_Up, vk::up},
    {Qt::Key_Right, vk::right},
    {Qt::Key_Down, vk::down},
    {Qt::Key_Print, vk::printScreen},
    {Qt::Key_Insert, vk::insert},
    {Qt::Key_Delete, vk::deleteKey},
    {Qt::Key_Clear, vk::clear},
    {Qt::Key_Meta, vk::leftWindows},
    {Qt::Key_Super_L, vk::leftWindows},
    {Qt::Key_Menu, vk::apps},
    {Qt::Key_NumLock, vk::numLock},
    {Qt::Key_ScrollLock, vk::scroll},
    {Qt::Key_SysReq, vk::printScreen},
}};

// Keys of the numeric keypad that have a code of their own there.
constexpr std::array<std::pair<int, int>, 6> keypadKeys{{
    {Qt::Key_Asterisk, vk::multiply},
    {Qt::Key_Plus, vk::add},
    {Qt::Key_Minus, vk::subtract},
    {Qt::Key_Period, vk::decimal},
    {Qt::Key_Comma, vk::decimal},
    {Qt::Key_Slash, vk::divide},
}};
}  // namespace

std::optional<int> virtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return keypad ? vk::numpad0 + (qtKey - Qt::Key_0) : qtKey;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;  // Qt and Windows share these codes
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return vk::f1 + (qtKey - Qt::Key_F1);
    if (keypad)
        for (const auto& [key, code] : keypadKeys)
            if (key == qtKey) return code;
    for (const auto& [key, code] : namedKeys)
        if (key == qtKey) return code;
    // Punctuation: Qt names the character, which tells the key of a US keyboard.
    if (qtKey > ' ' && qtKey < 0x7F)
        if (const auto key = keyForCharacter(static_cast<char>(qtKey))) return key->code;
    return std::nullopt;
}

int shiftStateFromQt(Qt::KeyboardModifiers modifiers) {
    return (modifiers.testFlag(Qt::ShiftModifier) ? shiftBit::shift : 0) |
           (modifiers.testFlag(Qt::ControlModifier) ? shiftBit::control : 0) |
           (modifiers.testFlag(Qt::AltModifier) ? shiftBit::alt : 0);
}

}  // namespace yubisaki::desktop
