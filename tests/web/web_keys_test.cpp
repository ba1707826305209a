// web_keys_test.cpp: the browser's key names reach the system as the Windows keyboard would give them.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "core/keys.h"
#include "frontends/web/web_keys.h"

namespace yubisaki::web {
namespace {

struct CodeCase {
    std::string_view code;
    std::optional<int> key;
};

TEST(WebKeys, PhysicalKeysHaveTheirVirtualKeyCodes) {
    const CodeCase cases[] = {
        {"KeyZ", 'Z'},
        {"KeyX", 'X'},
        {"KeyC", 'C'},
        {"KeyA", 'A'},
        {"Digit0", '0'},
        {"Digit9", '9'},
        {"Numpad0", vk::numpad0},
        {"Numpad3", vk::numpad0 + 3},
        {"F1", vk::f1},
        {"F9", vk::f1 + 8},
        {"F11", vk::f1 + 10},
        {"F24", vk::f1 + 23},
        {"Enter", vk::enter},
        {"NumpadEnter", vk::enter},
        {"Space", vk::space},
        {"Escape", vk::escape},
        {"ShiftLeft", vk::shift},
        {"ControlRight", vk::control},
        {"ArrowLeft", vk::left},
        {"NumpadAdd", vk::add},
        {"NumpadDecimal", vk::decimal},
        {"Delete", vk::deleteKey},
        {"Semicolon", 186},
        {"Slash", 191},
        {"BracketLeft", 219},
        // Names a PC keyboard lacks, and near misses, have no code.
        {"", std::nullopt},
        {"Key", std::nullopt},
        {"Keyz", std::nullopt},
        {"KeyZZ", std::nullopt},
        {"F0", std::nullopt},
        {"F25", std::nullopt},
        {"F1a", std::nullopt},
        {"Numpad10", std::nullopt},
        {"Digit", std::nullopt},
        {"Unidentified", std::nullopt},
        {"Fn", std::nullopt},
    };
    for (const auto& [code, key] : cases) EXPECT_EQ(virtualKeyFromCode(code), key) << code;
}

TEST(WebKeys, TheGameKeysOfTheKeypadAndFunctionRowActAsOnWindows) {
    // F11, F9 and keypad 3 carry the codes of z, x and c.
    EXPECT_EQ(gameKeyOf(*virtualKeyFromCode("F11")), GameKey::Z);
    EXPECT_EQ(gameKeyOf(*virtualKeyFromCode("F9")), GameKey::X);
    EXPECT_EQ(gameKeyOf(*virtualKeyFromCode("Numpad3")), GameKey::C);
}

struct LabelCase {
    std::string_view layout;
    std::string_view code;
    std::string_view key;
    std::optional<int> virtualKey;
};

TEST(WebKeys, LettersGoByTheirLabelOtherKeysByTheirPlace) {
    const LabelCase cases[] = {
        {"QWERTY", "KeyZ", "z", 'Z'},
        {"AZERTY", "KeyW", "z", 'Z'},
        {"AZERTY", "KeyZ", "w", 'W'},
        {"QWERTZ", "KeyY", "z", 'Z'},
        {"QWERTZ", "KeyZ", "y", 'Y'},
        {"Dvorak", "KeyI", "c", 'C'},
        {"Dvorak", "KeyB", "x", 'X'},
        {"Dvorak, Shift", "KeyI", "C", 'C'},
        // No Latin letter on the key: its place decides.
        {"Russian", "KeyZ", "я", 'Z'},
        {"Japanese kana", "KeyX", "さ", 'X'},
        {"AZERTY digit row", "Digit1", "&", '1'},
        {"dead key", "BracketLeft", "Dead", 219},
        {"keypad", "Numpad3", "3", vk::numpad0 + 3},
        {"function row", "F11", "F11", vk::f1 + 10},
        {"a phone's keyboard", "", "x", 'X'},
        {"nothing known", "", "Unidentified", std::nullopt},
    };
    for (const auto& [layout, code, key, virtualKey] : cases)
        EXPECT_EQ(virtualKeyOf(code, key), virtualKey) << layout << ": " << code << " " << key;
}

struct TypedCase {
    std::string_view key;
    bool control;
    std::optional<int> character;
};

TEST(WebKeys, KeyPressesTypeTheCharacterOfTheKey) {
    const TypedCase cases[] = {
        {"z", false, 'z'},
        {"Z", false, 'Z'},
        {"1", false, '1'},
        {" ", false, ' '},
        {"Enter", false, '\r'},
        {"Tab", false, '\t'},
        {"Backspace", false, '\b'},
        {"Escape", false, 0x1B},
        {"z", true, 0x1A},
        {"C", true, 0x03},
        {"1", true, '1'},
        {"ず", false, 0x305A},
        {"\xF0\x9F\x98\x80", false, 0x1F600},
        {"Shift", false, std::nullopt},
        {"F9", false, std::nullopt},
        {"ArrowLeft", false, std::nullopt},
        {"Dead", false, std::nullopt},
        {"", false, std::nullopt},
        // Broken UTF-8 types nothing.
        {"\xE3\x81", false, std::nullopt},
        {"\x80", false, std::nullopt},
        {"\xC3\x28", false, std::nullopt},
    };
    for (const auto& [key, control, character] : cases)
        EXPECT_EQ(typedCharacter(key, control), character) << key << (control ? " with Ctrl" : "");
}

}  // namespace
}  // namespace yubisaki::web
