// input_decoder_test.cpp: terminal bytes to key, mouse and reply events.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "frontends/terminal/input_decoder.h"

namespace yubisaki::terminal {

void PrintTo(const InputEvent& e, std::ostream* os) {
    *os << "{kind " << static_cast<int>(e.kind) << " action " << static_cast<int>(e.action) << " code "
        << (e.code ? std::to_string(*e.code) : "-") << " shift " << e.shift << " char "
        << (e.character ? std::to_string(*e.character) : "-") << " at " << e.column << "," << e.row << " flags "
        << e.flags << "}";
}

namespace {

using Kind = InputEvent::Kind;
constexpr auto none = std::nullopt;

InputEvent key(std::optional<int> code, int shift, std::optional<int> character, KeyAction action = KeyAction::Stroke) {
    InputEvent e;
    e.action = action;
    e.code = code;
    e.shift = shift;
    e.character = character;
    return e;
}
InputEvent of(Kind kind) {
    InputEvent e;
    e.kind = kind;
    return e;
}
InputEvent click(int column, int row) {
    InputEvent e = of(Kind::Click);
    e.column = column;
    e.row = row;
    return e;
}
InputEvent flags(int value) {
    InputEvent e = of(Kind::KeyboardFlags);
    e.flags = value;
    return e;
}

InputEvent withBase(InputEvent e, int base) {
    e.baseLayoutKey = base;
    return e;
}

struct Case {
    const char* what;
    std::string bytes;
    std::vector<InputEvent> events;
};

void expectDecoded(const std::vector<Case>& cases, bool reportsReleases) {
    for (const Case& c : cases) EXPECT_EQ(decodeAll(c.bytes, reportsReleases), c.events) << c.what;
}

TEST(InputDecoder, PlainBytesAreStrokesOfUsKeys) {
    expectDecoded(
        {
            {"z", "z", {key('Z', 0, 'z')}},
            {"upper-case X carries shift", "X", {key('X', 1, 'X')}},
            {"digit", "5", {key('5', 0, '5')}},
            {"punctuation", ";", {key(186, 0, ';')}},
            {"Enter as CR and as LF", "\r\n", {key(13, 0, 13), key(13, 0, 13)}},
            {"Space, Tab, Backspace (DEL and BS)",
             " \t\x7f\b",
             {key(32, 0, 32), key(9, 0, 9), key(8, 0, 8), key(8, 0, 8)}},
            {"a lone Esc acts at once", "\x1b", {key(27, 0, 27)}},
            {"Esc Esc", "\x1b\x1b", {key(27, 0, 27), key(27, 0, 27)}},
            {"Ctrl-letter", "\x01\x18", {key('A', 2, 1), key('X', 2, 24)}},
            {"Ctrl-C and Ctrl-Z", "\x03\x1a", {of(Kind::Interrupt), of(Kind::Suspend)}},
            {"Esc then a key (or Alt and it, which a legacy terminal sends alike): both",
             "\x1bx",
             {key(27, 0, 27), key('X', 0, 'x')}},
            {"Esc then Z in a game, as tmux passes it on",
             "\x1bz\x1bZ",
             {key(27, 0, 27), key('Z', 0, 'z'), key(27, 0, 27), key('Z', 1, 'Z')}},
            {"several keys in one read", "zxc", {key('Z', 0, 'z'), key('X', 0, 'x'), key('C', 0, 'c')}},
            {"UTF-8 character: a press with no key code", "\xe3\x81\x82", {key(none, 0, 0x3042)}},
            {"four-byte UTF-8", "\xf0\x9f\x98\x80", {key(none, 0, 0x1F600)}},
        },
        false);
}

TEST(InputDecoder, LegacySequences) {
    expectDecoded(
        {
            {"arrows",
             "\x1b[A\x1b[B\x1b[C\x1b[D",
             {key(38, 0, none), key(40, 0, none), key(39, 0, none), key(37, 0, none)}},
            {"arrows in application mode", "\x1bOA\x1bOD", {key(38, 0, none), key(37, 0, none)}},
            {"Ctrl-Up carries control", "\x1b[1;5A", {key(38, 2, none)}},
            {"Shift-Alt-Right", "\x1b[1;4C", {key(39, 5, none)}},
            {"F1 to F4 (SS3)",
             "\x1bOP\x1bOQ\x1bOR\x1bOS",
             {key(112, 0, none), key(113, 0, none), key(114, 0, none), key(115, 0, none)}},
            {"F5, F9, F11, F12",
             "\x1b[15~\x1b[20~\x1b[23~\x1b[24~",
             {key(116, 0, none), key(120, 0, none), key(122, 0, none), key(123, 0, none)}},
            {"Linux console F1", "\x1b[[A", {key(112, 0, none)}},
            {"Home, End, Insert, Delete, Page Up, Page Down",
             "\x1b[H\x1b[4~\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
             {key(36, 0, none), key(35, 0, none), key(45, 0, none), key(46, 0, none), key(33, 0, none),
              key(34, 0, none)}},
            {"keypad in application mode",
             "\x1bOp\x1bOy\x1bOM\x1bOk",
             {key(96, 0, '0'), key(105, 0, '9'), key(13, 0, 13), key(107, 0, '+')}},
            {"Shift-Tab", "\x1b[Z", {key(9, 1, 9)}},
            {"xterm modifyOtherKeys Ctrl-C", "\x1b[27;5;99~", {of(Kind::Interrupt)}},
            {"focus reports are dropped", "\x1b[I\x1b[O", {}},
            {"unknown sequences are dropped", "\x1b[99~\x1b[5n\x1b[>1;2m", {}},
        },
        false);
}

TEST(InputDecoder, KittyProtocol) {
    const KeyAction press = KeyAction::Press, repeat = KeyAction::Repeat, release = KeyAction::Release;
    expectDecoded(
        {
            {"x pressed, repeated, released",
             "\x1b[120u\x1b[120;1:2u\x1b[120;1:3u",
             {key('X', 0, 'x', press), key('X', 0, 'x', repeat), key('X', 0, 'x', release)}},
            {"Shift-z with its alternate key", "\x1b[122:90;2u", {key('Z', 1, 'Z', press)}},
            {"Shift-z with text", "\x1b[122;2;90u", {key('Z', 1, 'Z', press)}},
            {"Shift-1 types !", "\x1b[49:33;2u", {key('1', 1, '!', press)}},
            {"Caps Lock upper-cases", "\x1b[99;65u", {key('C', 0, 'C', press)}},
            {"Esc, Enter, Tab, Backspace",
             "\x1b[27u\x1b[13u\x1b[9u\x1b[127u",
             {key(27, 0, 27, press), key(13, 0, 13, press), key(9, 0, 9, press), key(8, 0, 8, press)}},
            {"keypad 5 and keypad Enter", "\x1b[57404u\x1b[57414u", {key(101, 0, '5', press), key(13, 0, 13, press)}},
            {"left Shift pressed and released",
             "\x1b[57441;2u\x1b[57441;1:3u",
             {key(16, 1, none, press), key(16, 0, none, release)}},
            {"Up released", "\x1b[1;1:3A", {key(38, 0, none, release)}},
            {"F5 repeated", "\x1b[15;1:2~", {key(116, 0, none, repeat)}},
            {"Ctrl-x types its control character", "\x1b[120;5u", {key('X', 2, 24, press)}},
            {"Ctrl-C interrupts on press, not on release", "\x1b[99;5u\x1b[99;5:3u", {of(Kind::Interrupt)}},
            {"Ctrl-Z suspends", "\x1b[122;5u", {of(Kind::Suspend)}},
            {"a letter of another layout keeps its base key",
             "\x1b[1092::97u",
             {withBase(key('A', 0, 1092, press), 'a')}},
            {"W where a US Z sits (AZERTY)", "\x1b[119::122u", {withBase(key('W', 0, 'w', press), 'z')}},
            {"unknown event type and unknown numbers are dropped", "\x1b[120;1:9u\x1b[57430u\x1b[63000u", {}},
            {"plain bytes stay strokes", "x", {key('X', 0, 'x')}},
        },
        true);
}

TEST(InputDecoder, RepliesAndMouse) {
    expectDecoded(
        {
            {"kitty flags reply", "\x1b[?31u", {flags(31)}},
            {"kitty reply without flags", "\x1b[?u", {flags(0)}},
            {"device attributes", "\x1b[?62;22c", {of(Kind::DeviceAttributes)}},
            {"SGR left press, release dropped", "\x1b[<0;10;3M\x1b[<0;10;3m", {click(9, 2)}},
            {"SGR with Ctrl still clicks", "\x1b[<16;1;1M", {click(0, 0)}},
            {"SGR right button, motion and wheel are dropped", "\x1b[<2;5;5M\x1b[<32;5;5M\x1b[<64;5;5M", {}},
            {"legacy mouse press", std::string("\x1b[M") + char(32) + char(33 + 4) + char(33 + 1), {click(4, 1)}},
            {"legacy mouse release is dropped", std::string("\x1b[M") + char(35) + char(40) + char(40), {}},
        },
        false);
}

TEST(InputDecoder, MalformedInputIsDroppedAndDecodingGoesOn) {
    expectDecoded(
        {
            {"stray continuation byte", "\x80z", {key('Z', 0, 'z')}},
            {"overlong UTF-8", "\xc0\xafz", {key('Z', 0, 'z')}},
            {"UTF-8 surrogate", "\xed\xa0\x80z", {key('Z', 0, 'z')}},
            {"UTF-8 cut by a plain byte", "\xe3\x81z", {key('Z', 0, 'z')}},
            {"truncated UTF-8 at the end", "z\xe3\x81", {key('Z', 0, 'z')}},
            {"sequence broken off by a control byte", "\x1b[12\x03", {of(Kind::Interrupt)}},
            {"sequence broken off by Esc", "\x1b[1;\x1b[A", {key(38, 0, none)}},
            {"truncated sequence at the end", "z\x1b[1;5", {key('Z', 0, 'z')}},
            {"too many fields", "\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1u", {}},
            {"too many sub-fields", "\x1b[120:1:2:3:4u", {}},
            {"huge numbers name nothing", "\x1b[99999999999999999999u\x1b[1;99999999999999A", {}},
            {"intermediate bytes", "\x1b[1 q", {}},
            {"a whole sequence too long to wait for", "\x1b[?" + std::string(200, '1') + "uz", {key('Z', 0, 'z')}},
            {"Esc then [ alone", "\x1b[", {key(27, 0, 27), key(219, 0, '[')}},
            {"Esc then O alone", "\x1bO", {key(27, 0, 27), key('O', 1, 'O')}},
        },
        false);
}

TEST(InputDecoder, PiecesSplitAcrossReadsJoin) {
    // A sequence cut anywhere by the reads decodes as if whole.
    const std::string whole = "\x1b[1;5A\xe3\x81\x82\x1b[<0;3;4M\x1b[120;1:3u";
    const std::vector<InputEvent> expected = decodeAll(whole, true);
    ASSERT_EQ(expected.size(), 4u);
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
        if (whole[cut - 1] == '\x1b') continue;  // a lone Esc at the end of a read is Esc at once
        InputDecoder decoder;
        decoder.setReportsReleases(true);
        std::vector<InputEvent> events;
        decoder.feed(whole.substr(0, cut), events);
        decoder.feed(whole.substr(cut), events);
        EXPECT_EQ(events, expected) << "cut at " << cut;
        EXPECT_FALSE(decoder.waiting());
    }
}

TEST(InputDecoder, WaitsOnlyForUnfinishedSequences) {
    InputDecoder decoder;
    std::vector<InputEvent> events;
    decoder.feed("\x1b", events);
    EXPECT_FALSE(decoder.waiting()) << "Esc must act at once";
    EXPECT_EQ(events.size(), 1u);
    decoder.feed("\x1b[1", events);
    EXPECT_TRUE(decoder.waiting());
    decoder.expire(events);
    EXPECT_FALSE(decoder.waiting());
    decoder.feed("~z", events);  // the rest of the expired sequence is plain typing
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1], key(192, 0, '~'));
    EXPECT_EQ(events[2], key('Z', 0, 'z'));
}

TEST(InputDecoder, OverLongSequenceIsDroppedUpToItsEnd) {
    InputDecoder decoder;
    std::vector<InputEvent> events;
    decoder.feed("\x1b[", events);
    for (int piece = 0; piece < 1000; ++piece) {
        decoder.feed("1;2;3:", events);
        ASSERT_LE(decoder.heldBytes(), InputDecoder::longestSequence) << "grows without bound";
    }
    decoder.feed("uz", events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], key('Z', 0, 'z'));
    EXPECT_FALSE(decoder.waiting());
}

TEST(InputDecoder, GamesPlayTheLabelledKeysAndTheKeysWhereUsZXCSit) {
    struct Place {
        const char* what;
        std::string bytes;
        std::optional<int> code;
        std::optional<int> character;
    };
    const Place places[] = {
        {"QWERTY z", "\x1b[122::122u", 'Z', 'z'},
        {"AZERTY: W where Z sits plays Z", "\x1b[119::122u", 'Z', 'z'},
        {"AZERTY: the Z label where W sits stays Z", "\x1b[122::119u", 'Z', 'z'},
        {"QWERTZ: Y where Z sits plays Z", "\x1b[121::122u", 'Z', 'z'},
        {"QWERTZ: the Z label where Y sits stays Z", "\x1b[122::121u", 'Z', 'z'},
        {"shifted, upper case", "\x1b[119:87:122;2u", 'Z', 'Z'},
        {"Cyrillic ч where X sits", "\x1b[1095::120u", 'X', 'x'},
        {"a W elsewhere stays W", "\x1b[119::119u", 'W', 'w'},
        {"no base key sent: the label", "\x1b[119u", 'W', 'w'},
        {"legacy bytes: the label", "w", 'W', 'w'},
    };
    for (const Place& p : places) {
        const auto events = decodeAll(p.bytes, true);
        ASSERT_EQ(events.size(), 1u) << p.what;
        const Key key = keyForGames(events[0]);
        EXPECT_EQ(key.code, p.code) << p.what;
        EXPECT_EQ(key.character, p.character) << p.what;
    }
}

TEST(InputDecoder, PastedTextIsDropped) {
    const std::vector<Case> cases = {
        {"a paste between keys", "x\x1b[200~xxxxxxxx\x1b[201~c", {key('X', 0, 'x'), key('C', 0, 'c')}},
        {"escapes inside a paste", "\x1b[200~\x1b[A\x03\x1b[201~", {}},
        {"an unfinished paste drops all", "\x1b[200~xxx", {}},
    };
    expectDecoded(cases, false);
    // The end mark split over reads, however long apart.
    InputDecoder decoder;
    std::vector<InputEvent> events;
    decoder.feed("\x1b[200~xx\x1b[20", events);
    EXPECT_FALSE(decoder.waiting()) << "a paste has no time limit";
    decoder.expire(events);
    decoder.feed("1~z", events);
    EXPECT_EQ(events, std::vector<InputEvent>{key('Z', 0, 'z')});
}

TEST(InputDecoder, AnswersToTheQuestionsAtStart) {
    InputEvent wide = of(Kind::CursorPosition);
    wide.row = 1;
    wide.column = 2;
    InputEvent synchronized = of(Kind::ModeReport);
    synchronized.flags = 2026;
    synchronized.column = 2;
    const std::vector<Case> cases = {
        {"cursor after a wide ×", "\x1b[2;3R", {wide}},
        {"row 1 is Shift-F3, never a position", "\x1b[1;2R", {key(vk::f1 + 2, 1, std::nullopt)}},
        {"synchronized output known", "\x1b[?2026;2$y", {synchronized}},
    };
    expectDecoded(cases, false);
}

}  // namespace
}  // namespace yubisaki::terminal
