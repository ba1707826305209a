// text_test.cpp: number texts and full-width conversion.
#include <gtest/gtest.h>

#include "core/text.h"

namespace yubisaki {
namespace {

TEST(Text, FullWidthTurnsDigitsLettersAndBlanks) {
    const std::pair<const char*, const char*> cases[] = {
        {"2", "２"},    {"0123456789", "０１２３４５６７８９"},
        {"Az", "Ａｚ"}, {"a b", "ａ\u3000ｂ"},
        {"[?]", "[?]"}, {"ハエ1", "ハエ１"},
    };
    for (const auto& [half, full] : cases) EXPECT_EQ(fullWidth(half), full) << half;
}

TEST(Text, PlainTextOfWholeNumbers) {
    EXPECT_EQ(plainText(0), "0");
    EXPECT_EQ(plainText(-32768), "-32768");
}

TEST(Text, DisplayWidthCountsWideCharactersTwice) {
    EXPECT_EQ(displayWidth("Ready?　2.9"), 11);
    EXPECT_EQ(displayWidth("[ハエ・　　・　　]"), 18);
    EXPECT_EQ(displayWidth("×"), 1);
}

}  // namespace
}  // namespace yubisaki
