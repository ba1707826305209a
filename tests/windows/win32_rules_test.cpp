// win32_rules_test.cpp: the Windows front end's shift states, character joining and geometry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/windows/input_rules.h"
#include "frontends/windows/screen_geometry.h"

namespace yubisaki {
namespace {

TEST(KeyEvents, ShiftStateAddsShiftCtrlAndAlt) {
    EXPECT_EQ(shiftState(false, false, false), 0);
    EXPECT_EQ(shiftState(true, false, false), 1);
    EXPECT_EQ(shiftState(false, true, false), 2);
    EXPECT_EQ(shiftState(false, false, true), 4);
    EXPECT_EQ(shiftState(true, true, true), 7);
}

// lParam of a key message: repeat count 1, the scan code, the extended bit.
constexpr std::uint32_t keyParam(int scanCode, bool extended = false) {
    return 1u | static_cast<std::uint32_t>(scanCode) << 16 | (extended ? 1u << 24 : 0u);
}

TEST(KeyMessages, KeysAtTheUsPlacesOfZXAndCPlayAsThemOnEveryLayout) {
    constexpr int packet = 0xE7, volumeDown = 0xAE;
    struct Case {
        std::string name;
        int virtualKey;
        std::uint32_t lParam;
        int shift;
        int code;
    };
    const std::vector<Case> cases{
        {"US Z", 'Z', keyParam(0x2C), 0, 'Z'},
        {"US X", 'X', keyParam(0x2D), 0, 'X'},
        {"US C", 'C', keyParam(0x2E), 1, 'C'},
        {"AZERTY W at Z's place", 'W', keyParam(0x2C), 0, 'Z'},
        {"QWERTZ Y at Z's place", 'Y', keyParam(0x2C), 1, 'Z'},
        {"AZERTY Z at W's place stays Z", 'Z', keyParam(0x11), 0, 'Z'},
        {"QWERTZ Z at Y's place stays Z", 'Z', keyParam(0x15), 0, 'Z'},
        {"QWERTY W stays W", 'W', keyParam(0x11), 0, 'W'},
        {"Enter", 13, keyParam(0x1C), 0, 13},
        {"a key with no scan code keeps its code", 'X', keyParam(0), 0, 'X'},
        {"Volume Down (extended 2E) is no C", volumeDown, keyParam(0x2E, true), 0, volumeDown},
        {"a character sent by a program is no key", packet, keyParam(0x2C), 0, packet},
    };
    for (const Case& c : cases) {
        const Key key = keyOfKeyMessage(c.virtualKey, c.lParam, c.shift);
        EXPECT_EQ(key.code, c.code) << c.name;
        EXPECT_EQ(key.shift, c.shift) << c.name;
        EXPECT_FALSE(key.character) << c.name;
    }
}

TEST(KeyMessages, CharactersAtTheUsPlacesOfZXAndCTypeTheirLetters) {
    struct Case {
        std::string name;
        char32_t typed;
        std::uint32_t lParam;
        int shift;
        char32_t character;
    };
    const std::vector<Case> cases{
        {"US z", U'z', keyParam(0x2C), 0, U'z'},
        {"AZERTY w at Z's place", U'w', keyParam(0x2C), 0, U'z'},
        {"QWERTZ Y with Shift", U'Y', keyParam(0x2C), 1, U'Z'},
        {"Caps Lock's capital without Shift is read by the shift state", U'W', keyParam(0x2C), 0, U'z'},
        {"x", U'x', keyParam(0x2D), 0, U'x'},
        {"C with Shift", U'C', keyParam(0x2E), 1, U'C'},
        {"Ctrl+W at Z's place stays a control character", U'\x17', keyParam(0x2C), 2, U'\x17'},
        {"AZERTY z elsewhere stays z", U'z', keyParam(0x11), 0, U'z'},
        {"other characters pass", U'\u3042', keyParam(0x1E), 0, U'\u3042'},
        {"an extended key's character passes", U'/', keyParam(0x2E, true), 0, U'/'},
    };
    for (const Case& c : cases) EXPECT_EQ(characterOfCharMessage(c.typed, c.lParam, c.shift), c.character) << c.name;
}

TEST(CharacterJoiner, JoinsSurrogatePairsAndDropsLoneHalves) {
    struct Case {
        std::string name;
        std::vector<std::uint16_t> units;
        std::vector<char32_t> characters;
    };
    const std::vector<Case> cases{
        {"plain letters pass", {'x', 'Z'}, {U'x', U'Z'}},
        {"a full-width letter passes", {0xFF38}, {U'\uFF38'}},
        {"a pair makes one character", {0xD83D, 0xDE00}, {U'\U0001F600'}},
        {"a lone low half yields nothing", {0xDE00, 'c'}, {U'c'}},
        {"a high half followed by a letter is dropped", {0xD83D, 'x'}, {U'x'}},
        {"the later of two high halves pairs", {0xD800, 0xD83D, 0xDE00}, {U'\U0001F600'}},
    };
    for (const Case& c : cases) {
        CharacterJoiner joiner;
        std::vector<char32_t> out;
        for (std::uint16_t unit : c.units)
            if (const auto character = joiner.feed(unit)) out.push_back(*character);
        EXPECT_EQ(out, c.characters) << c.name;
    }
}

TEST(ScreenGeometry, TwipsBecomePixelsAtTheScreensDpi) {
    const Geometry load{0, 5850, 4125, 6855};  // height, top, left, width
    constexpr int frame = 31;
    struct Case {
        int dotsPerInch;
        PixelRect expected;
    };
    const std::vector<Case> cases{
        {96, {275, 390, 457, frame}}, {120, {344, 488, 571, frame}}, {144, {413, 585, 686, frame}},  // 412.5 rounds up
    };
    for (const Case& c : cases) EXPECT_EQ(outerRect(load, c.dotsPerInch, frame), c.expected) << c.dotsPerInch;
}

TEST(ScreenGeometry, HeightIsNeverLessThanTheCaptionBar) {
    EXPECT_EQ(outerRect({0, 0, 0, 1440}, 96, 31).height, 31);
    EXPECT_EQ(outerRect({1440, 0, 0, 1440}, 96, 31).height, 96);
    EXPECT_EQ(outerRect({-300, 0, 0, -300}, 96, 31), (PixelRect{0, 0, 0, 31}));
    EXPECT_EQ(twipsToPixels(-15, 96), -1);
    EXPECT_EQ(twipsToPixels(-7, 96), 0);
}

TEST(ScreenGeometry, WindowsAreMovedWhollyOntoTheScreenAsLittleAsNeeded) {
    const PixelRect work{0, 0, 1024, 728};  // 1024x768 less a 40-pixel taskbar
    struct Case {
        const char* name;
        PixelRect window;
        PixelRect expected;
    };
    const Case cases[] = {
        {"inside stays", {275, 390, 457, 31}, {275, 390, 457, 31}},
        // The load geometry at 144 dpi: its close box would be off the right edge.
        {"past the right edge", {412, 585, 685, 38}, {339, 585, 685, 38}},
        {"below the work area", {100, 720, 400, 31}, {100, 697, 400, 31}},
        {"above and left", {-50, -10, 400, 31}, {0, 0, 400, 31}},
        {"wider than the screen keeps its left edge on it", {300, 10, 1200, 31}, {0, 10, 1200, 31}},
    };
    for (const Case& c : cases) EXPECT_EQ(keptOnScreen(c.window, work), c.expected) << c.name;
    EXPECT_EQ(keptOnScreen({10, 10, 100, 31}, {1024, 0, 800, 600}), (PixelRect{1024, 10, 100, 31}))
        << "a second monitor's area";
}

TEST(ScreenGeometry, BoxesOpenClearOfTheBarTheyAnnounce) {
    const PixelRect work{0, 0, 1024, 728};
    const PixelRect box{400, 300, 300, 150};  // where the system would centre it
    struct Case {
        const char* name;
        PixelRect bar;
        PixelRect expected;
    };
    const Case cases[] = {
        {"below, centred on the bar", {275, 290, 457, 31}, {353, 321, 300, 150}},
        {"below, moved in from the right edge", {800, 100, 224, 31}, {724, 131, 300, 150}},
        {"above where there is no room below", {275, 600, 457, 31}, {353, 450, 300, 150}},
        {"right of a bar as tall as the screen", {0, 0, 400, 728}, {400, 0, 300, 150}},
        {"left of a tall bar at the right edge", {700, 20, 324, 700}, {400, 20, 300, 150}},
        {"beside a bar reaching above the work area, moved onto it", {0, -20, 400, 748}, {400, 0, 300, 150}},
        {"over a bar that fills the screen, where it was", {0, 0, 1024, 728}, {400, 300, 300, 150}},
    };
    for (const Case& c : cases) {
        const PixelRect placed = placedClearOf(box, c.bar, work);
        EXPECT_EQ(placed, c.expected) << c.name;
        EXPECT_EQ(keptOnScreen(placed, work), placed) << c.name << ": wholly on the work area";
    }
    EXPECT_EQ(placedClearOf(box, {1100, 50, 457, 31}, {1024, 0, 800, 600}), (PixelRect{1178, 81, 300, 150}))
        << "a second monitor's area";
}

TEST(ScreenGeometry, ABoxLaidOutAgainFitsItsTextAndKeepsItsButtonsInPlace) {
    // Text at 20,10 of 200x40 in a 240 wide box, a centred row of 75 at the bottom.
    const BoxLayout centred{240, 100, {20, 10, 200, 40}, {82, 60, 75, 25}};
    const BoxLayout rightAligned{240, 100, {20, 10, 200, 40}, {150, 60, 75, 25}};
    struct Case {
        std::string name;
        BoxLayout box;
        int textWidth, textHeight, leastWidth;
        BoxLayout expected;
    };
    const std::vector<Case> cases{
        {"unchanged", centred, 200, 40, 0, centred},
        {"wider and taller text: the row moves down, centred",
         centred,
         500,
         64,
         0,
         {540, 124, {20, 10, 500, 64}, {232, 84, 75, 25}}},
        {"narrower text: the box shrinks but keeps room for the buttons",
         centred,
         40,
         16,
         0,
         {239, 76, {20, 10, 40, 16}, {82, 36, 75, 25}}},
        {"a row a few pixels off centre stays centred",
         {240, 100, {20, 10, 200, 40}, {86, 60, 75, 25}},
         500,
         40,
         0,
         {540, 100, {20, 10, 500, 40}, {232, 60, 75, 25}}},
        {"a right-aligned row keeps its right margin",
         rightAligned,
         400,
         40,
         0,
         {440, 100, {20, 10, 400, 40}, {350, 60, 75, 25}}},
        {"a title that needs more widens the box",
         centred,
         200,
         40,
         300,
         {300, 100, {20, 10, 200, 40}, {112, 60, 75, 25}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(relaidOut(c.box, c.textWidth, c.textHeight, c.leastWidth), c.expected) << c.name;
}

}  // namespace
}  // namespace yubisaki
