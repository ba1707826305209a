// virtual_keys.cpp: the table from Qt keys to virtual-key codes.
#include "platform/desktop/virtual_keys.h"

#include <array>
#include <utility>

#include "platform/keys.h"

namespace yubisaki::desktop {

namespace {
// Codes of keys that the shared list does not name.
namespace pc {
// These are decimal Windows virtual-key codes. Left and right Alt share code 18 here, so a caller
// can't tell them apart.
inline constexpr int clear = 12, alt = 18, pause = 19, capsLock = 20, pageUp = 33, pageDown = 34,
                     end = 35, home = 36, printScreen = 44, insert = 45, deleteKey = 46,
                     leftWindows = 91, applications = 93, multiply = 106, add = 107, subtract = 109,
                     decimal = 110, divide = 111, numLock = 144, scrollLock = 145;
}  // namespace pc

// Searched from the front by exact Qt key. Several Qt keys may lead to one code: Qt reports
// Shift+Tab as Key_Backtab, which must still arrive as Tab. The size is written out, so change the
// 31 with the rows: a size too large would leave zero pairs at the end.
constexpr std::array<std::pair<int, int>, 31> namedKeys{{
    {Qt::Key_Backspace, vk::back},     {Qt::Key_Tab, vk::tab},          {Qt::Key_Backtab, vk::tab},
    {Qt::Key_Return, vk::enter},       {Qt::Key_Enter, vk::enter},      {Qt::Key_Shift, vk::shift},
    {Qt::Key_Control, vk::control},    {Qt::Key_Alt, pc::alt},          {Qt::Key_AltGr, pc::alt},
    {Qt::Key_Pause, pc::pause},        {Qt::Key_CapsLock, pc::capsLock}, {Qt::Key_Escape, vk::escape},
    {Qt::Key_Space, vk::space},        {Qt::Key_PageUp, pc::pageUp},    {Qt::Key_PageDown, pc::pageDown},
    {Qt::Key_End, pc::end},            {Qt::Key_Home, pc::home},        {Qt::Key_Left, vk::left},
    {Qt::Key_Up, vk::up},              {Qt::Key_Right, vk::right},      {Qt::Key_Down, vk::down},
    {Qt::Key_Print, pc::printScreen},  {Qt::Key_Insert, pc::insert},    {Qt::Key_Delete, pc::deleteKey},
    {Qt::Key_Clear, pc::clear},        {Qt::Key_Meta, pc::leftWindows}, {Qt::Key_Super_L, pc::leftWindows},
    {Qt::Key_Menu, pc::applications},  {Qt::Key_NumLock, pc::numLock}, {Qt::Key_ScrollLock, pc::scrollLock},
    {Qt::Key_SysReq, pc::printScreen},
}};

// Keys of the numeric keypad that have a code of their own there.
constexpr std::array<std::pair<int, int>, 6> keypadKeys{{
    {Qt::Key_Asterisk, pc::multiply}, {Qt::Key_Plus, pc::add},     {Qt::Key_Minus, pc::subtract},
    {Qt::Key_Period, pc::decimal},    {Qt::Key_Comma, pc::decimal}, {Qt::Key_Slash, pc::divide},
}};
}  // namespace

// The order of the tests matters. Keypad signs must be looked up before the punctuation step, or a
// keypad plus would get the code of the main keyboard's key. Modifiers other than the keypad flag
// play no part here; shiftStateFromQt reports them separately.
std::optional<int> virtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Qt's digit keys have the values of the ASCII digits, which Windows uses as well. Key_7 gives
    // 55 from the main row and numpad0 + 7 from the keypad.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return keypad ? vk::numpad0 + (qtKey - Qt::Key_0) : qtKey;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;  // Qt and Windows share these codes
    // Both sides number the function keys without gaps, so the distance from F1 carries over: F5
    // becomes vk::f1 + 4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return vk::f1 + (qtKey - Qt::Key_F1);
    // A keypad key missing from this table, such as Enter or an arrow, falls through to the named
    // keys.
    if (keypad)
        for (const auto& [key, code] : keypadKeys)
            if (key == qtKey) return code;
    for (const auto& [key, code] : namedKeys)
        if (key == qtKey) return code;
    // Punctuation: Qt names the character, which tells the key of a US keyboard.
    if (qtKey > ' ' && qtKey < 0x7F)
        if (const auto key = keyForCharacter(static_cast<char>(qtKey))) return key->code;
    // A key that no step knows gives no code rather than 0.
    return std::nullopt;
}

int shiftStateFromQt(Qt::KeyboardModifiers modifiers) {
    // One bit for each modifier, so they add up without clashing: Shift with Control is 3, all
    // three are 7. Other modifiers, such as Meta, are dropped.
    return (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) + (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0) +
           (modifiers.testFlag(Qt::AltModifier) ? 4 : 0);
}

}  // namespace yubisaki::desktop
