// virtual_keys_test.cpp: Qt keys to virtual-key codes, keypad and punctuation included.
#include <gtest/gtest.h>

#include "frontends/desktop/virtual_keys.h"

namespace yubisaki::desktop {
namespace {

TEST(VirtualKeys, QtKeysMapToTheCodesOfAPcKeyboard) {
    struct Case {
        const char* name;
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        std::optional<int> code;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier, keypad = Qt::KeypadModifier;
    const Case cases[] = {
        {"A", Qt::Key_A, none, 65},
        {"Z", Qt::Key_Z, none, 90},
        {"0", Qt::Key_0, none, 48},
        {"9", Qt::Key_9, none, 57},
        {"keypad 0", Qt::Key_0, keypad, 96},
        {"keypad 9", Qt::Key_9, keypad, 105},
        {"keypad *", Qt::Key_Asterisk, keypad, 106},
        {"keypad +", Qt::Key_Plus, keypad, 107},
        {"keypad -", Qt::Key_Minus, keypad, 109},
        {"keypad .", Qt::Key_Period, keypad, 110},
        {"keypad /", Qt::Key_Slash, keypad, 111},
        {"keypad enter", Qt::Key_Enter, keypad, 13},
        {"keypad 7 without num lock", Qt::Key_Home, keypad, 36},
        {"keypad 5 without num lock", Qt::Key_Clear, keypad, 12},
        {"F1", Qt::Key_F1, none, 112},
        {"F9", Qt::Key_F9, none, 120},
        {"F11", Qt::Key_F11, none, 122},
        {"F24", Qt::Key_F24, none, 135},
        {"return", Qt::Key_Return, none, 13},
        {"backspace", Qt::Key_Backspace, none, 8},
        {"shift tab", Qt::Key_Backtab, none, 9},
        {"escape", Qt::Key_Escape, none, 27},
        {"left", Qt::Key_Left, none, 37},
        {"down", Qt::Key_Down, none, 40},
        {"page up", Qt::Key_PageUp, none, 33},
        {"delete", Qt::Key_Delete, none, 46},
        {"shift", Qt::Key_Shift, none, 16},
        {"control", Qt::Key_Control, none, 17},
        {"alt", Qt::Key_Alt, none, 18},
        {"space", Qt::Key_Space, none, 32},
        {"minus", Qt::Key_Minus, none, 189},
        {"semicolon", Qt::Key_Semicolon, none, 186},
        {"colon", Qt::Key_Colon, none, 186},
        {"question", Qt::Key_Question, none, 191},
        {"unknown", Qt::Key_unknown, none, std::nullopt},
        {"yen", Qt::Key_yen, none, std::nullopt},
        {"kana", Qt::Key_Kana_Lock, none, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(virtualKeyFromQt(c.qtKey, c.modifiers), c.code) << c.name;
}

TEST(VirtualKeys, ShiftStateAddsShiftCtrlAndAlt) {
    EXPECT_EQ(shiftStateFromQt(Qt::NoModifier), 0);
    EXPECT_EQ(shiftStateFromQt(Qt::ShiftModifier | Qt::KeypadModifier), 1);
    EXPECT_EQ(shiftStateFromQt(Qt::ControlModifier), 2);
    EXPECT_EQ(shiftStateFromQt(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier), 7);
}

}  // namespace
}  // namespace yubisaki::desktop
