// keys_test.cpp: characters and key names to virtual-key codes, and codes to the game keys.
#include <gtest/gtest.h>

#include "core/keys.h"

namespace yubisaki {
namespace {

TEST(Keys, NamesAndCharacters) {
    struct Case {
        const char* name;
        std::optional<int> code;
        int shift;
        std::optional<int> character;
    };
    const Case cases[] = {
        {"z", 90, 0, 'z'},
        {"Z", 90, 1, 'Z'},
        {"5", 53, 0, '5'},
        {";", 186, 0, ';'},
        {"ENTER", 13, 0, 13},
        {"SPACE", 32, 0, 32},
        {"ESC", 27, 0, 27},
        {"BACK", 8, 0, 8},
        {"TAB", 9, 0, 9},
        {"LEFT", 37, 0, std::nullopt},
        {"DOWN", 40, 0, std::nullopt},
        {"F1", 112, 0, std::nullopt},
        {"F12", 123, 0, std::nullopt},
        {"NUM0", 96, 0, '0'},
        {"NUM9", 105, 0, '9'},
        {"vk:200", 200, 0, std::nullopt},
        {"ch:12354", std::nullopt, 0, 12354},
    };
    for (const Case& c : cases) {
        const auto key = keyFromName(c.name);
        ASSERT_TRUE(key.has_value()) << c.name;
        EXPECT_EQ(key->code, c.code) << c.name;
        EXPECT_EQ(key->shift, c.shift) << c.name;
        EXPECT_EQ(key->character, c.character) << c.name;
    }
}

TEST(Keys, UnknownNamesGiveNothing) {
    for (const char* name : {"", " ", "F0", "F13", "NUM10", "vk:", "vk:x", "vk:-1", "ch:", "enter", "ZZ"})
        EXPECT_FALSE(keyFromName(name).has_value()) << name;
}

TEST(Keys, GameKeyOfACharacterOrKeyCode) {
    EXPECT_EQ(gameKeyOf('z'), GameKey::Z);
    EXPECT_EQ(gameKeyOf('X'), GameKey::X);
    EXPECT_EQ(gameKeyOf(122), GameKey::Z);  // F11's key code is the code of z
    EXPECT_EQ(gameKeyOf(99), GameKey::C);   // and keypad 3's that of c
    EXPECT_EQ(gameKeyOf('1'), std::nullopt);
    EXPECT_EQ(gameKeyOf(-1), std::nullopt);
    EXPECT_EQ(gameKeyOf(0x110000), std::nullopt);
    EXPECT_EQ(slotOf(GameKey::Z), 1);
    EXPECT_EQ(slotOf(GameKey::C), 3);
}

}  // namespace
}  // namespace yubisaki
