// title_window_test.cpp: what one window makes of the window system's key and close events.
#include <QApplication>
#include <QKeyEvent>

#include "desktop_fixture.h"

namespace yubisaki::desktop::testing {
namespace {

struct Received {
    char kind;  // 's' stroke (key down and its character), 'r' its repeat, 'u' key up, 'x' close box
    std::optional<int> code;
    int shift;
    std::optional<int> character;
    bool operator==(const Received&) const = default;
};

class RecordingEvents final : public WindowEvents {
public:
    void keyStroke(WindowId, const Key& key, bool repeat) override {
        received.push_back({repeat ? 'r' : 's', key.code, key.shift, key.character});
    }
    void keyReleased(WindowId, const Key& key) override {
        received.push_back({'u', key.code, key.shift, key.character});
    }
    void closeBoxUsed(WindowId) override { received.push_back({'x', std::nullopt, 0, std::nullopt}); }
    std::vector<Received> received;
};

class TitleWindowTest : public ::testing::Test {
protected:
    void send(QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers, const QString& text,
              bool autoRepeat = false, quint64 timestamp = 0) {
        QKeyEvent event(type, qtKey, modifiers, text, autoRepeat);
        event.setTimestamp(timestamp);
        QApplication::sendEvent(&window, &event);
    }
    // A key event as X11 sends it, which Qt did not flag as a repeat.
    void x11(QEvent::Type type, int qtKey, const QString& text, quint64 timestamp) {
        send(type, qtKey, Qt::NoModifier, text, false, timestamp);
    }
    struct Application {
        Application() { ensureApplication(); }
    } application;  // first: widgets need it
    RecordingEvents events;
    KeysDown keysDown;
    TitleWindow window{win::Fhae, "Fhae", events, keysDown};
};

TEST_F(TitleWindowTest, KeysBecomeVirtualKeyCodesShiftStatesAndCharacters) {
    struct Case {
        const char* name;
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        QString text;
        std::optional<int> code;
        int shift;
        std::optional<int> character;
    };
    const Case cases[] = {
        {"x", Qt::Key_X, Qt::NoModifier, "x", 88, 0, 'x'},
        {"shift X", Qt::Key_X, Qt::ShiftModifier, "X", 88, 1, 'X'},
        {"ctrl Z", Qt::Key_Z, Qt::ControlModifier, QString(QChar(26)), 90, 2, 26},
        {"alt shift C", Qt::Key_C, Qt::AltModifier | Qt::ShiftModifier, "C", 67, 5, 'C'},
        {"F11", Qt::Key_F11, Qt::NoModifier, "", 122, 0, std::nullopt},
        {"keypad 3", Qt::Key_3, Qt::KeypadModifier, "3", 99, 0, '3'},
        {"keypad enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", 13, 0, 13},
        {"escape", Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)), 27, 0, 27},
        {"tab", Qt::Key_Tab, Qt::NoModifier, "\t", 9, 0, 9},
        {"delete", Qt::Key_Delete, Qt::NoModifier, QString(QChar(127)), 46, 0, std::nullopt},
        {"exclamation", Qt::Key_Exclam, Qt::ShiftModifier, "!", 49, 1, '!'},
        {"a typed kana", Qt::Key_unknown, Qt::NoModifier, "あ", std::nullopt, 0, 0x3042},
    };
    for (const Case& c : cases) {
        events.received.clear();
        send(QEvent::KeyPress, c.qtKey, c.modifiers, c.text);
        ASSERT_FALSE(events.received.empty()) << c.name;
        EXPECT_EQ(events.received.front(), (Received{'s', c.code, c.shift, c.character})) << c.name;
        send(QEvent::KeyRelease, c.qtKey, c.modifiers, c.text);
    }
}

TEST_F(TitleWindowTest, HeldKeyRepeatsItsStrokeAndIsReleasedOnce) {
    send(QEvent::KeyPress, Qt::Key_3, Qt::KeypadModifier, "3");
    for (int repeat = 0; repeat < 3; ++repeat) {
        send(QEvent::KeyRelease, Qt::Key_3, Qt::KeypadModifier, "3", true);
        send(QEvent::KeyPress, Qt::Key_3, Qt::KeypadModifier, "3", true);
    }
    send(QEvent::KeyRelease, Qt::Key_3, Qt::KeypadModifier, "3");
    const Received stroke{'s', 99, 0, '3'}, repeat{'r', 99, 0, '3'};
    const std::vector<Received> expected{stroke, repeat, repeat, repeat, {'u', 99, 0, std::nullopt}};
    EXPECT_EQ(events.received, expected);
}

TEST_F(TitleWindowTest, PressOfAKeyThatIsDownIsItsRepeatAndItsReleaseComesAtOnce) {
    // X11 with detectable auto-repeat: presses while held, one release, and
    // Qt flags none of them as a repeat.
    for (quint64 time : {10, 40, 70}) x11(QEvent::KeyPress, Qt::Key_C, "c", time);
    x11(QEvent::KeyRelease, Qt::Key_C, "c", 90);
    x11(QEvent::KeyPress, Qt::Key_C, "c", 95);  // pressed again: a new keystroke
    const Received stroke{'s', 67, 0, 'c'}, repeat{'r', 67, 0, 'c'}, up{'u', 67, 0, std::nullopt};
    const std::vector<Received> expected{stroke, repeat, repeat, up, stroke};
    EXPECT_EQ(events.received, expected);
}

TEST_F(TitleWindowTest, TheKeysAtTheUsPlacesOfZXAndCPlayAsThemOnEveryLayout) {
    struct Case {
        const char* name;
        int qtKey;
        quint32 scanCode;  // the X11 key code: evdev's plus 8
        Qt::KeyboardModifiers modifiers;
        QString text;
        std::optional<int> code;
        std::optional<int> character;
    };
    const Case cases[] = {
        {"AZERTY: W at Z's place", Qt::Key_W, 52, Qt::NoModifier, "w", 'Z', 'z'},
        {"AZERTY: Z at W's place", Qt::Key_Z, 25, Qt::NoModifier, "z", 'Z', 'z'},
        {"QWERTZ: Y at Z's place", Qt::Key_Y, 52, Qt::NoModifier, "y", 'Z', 'z'},
        {"QWERTZ: Z at Y's place", Qt::Key_Z, 29, Qt::NoModifier, "z", 'Z', 'z'},
        {"QWERTZ: shift Y", Qt::Key_Y, 52, Qt::ShiftModifier, "Y", 'Z', 'Z'},
        {"Dvorak: Q at X's place", Qt::Key_Q, 53, Qt::NoModifier, "q", 'X', 'x'},
        {"Dvorak: J at C's place", Qt::Key_J, 54, Qt::NoModifier, "j", 'C', 'c'},
        {"ctrl at Z's place keeps its control character", Qt::Key_W, 52, Qt::ControlModifier, QString(QChar(23)), 'Z',
         23},
        {"W elsewhere is W", Qt::Key_W, 25, Qt::NoModifier, "w", 'W', 'w'},
        {"Y elsewhere is Y", Qt::Key_Y, 29, Qt::NoModifier, "y", 'Y', 'y'},
    };
    for (const Case& c : cases) {
        events.received.clear();
        QKeyEvent press(QEvent::KeyPress, c.qtKey, c.modifiers, c.scanCode, 0, 0, c.text);
        QApplication::sendEvent(&window, &press);
        QKeyEvent release(QEvent::KeyRelease, c.qtKey, c.modifiers, c.scanCode, 0, 0, c.text);
        QApplication::sendEvent(&window, &release);
        const int shift = c.modifiers.testFlag(Qt::ShiftModifier)     ? 1
                          : c.modifiers.testFlag(Qt::ControlModifier) ? 2
                                                                      : 0;
        const std::vector<Received> expected{{'s', c.code, shift, c.character}, {'u', c.code, shift, std::nullopt}};
        EXPECT_EQ(events.received, expected) << c.name;
    }
}

TEST_F(TitleWindowTest, CloseBoxIsLeftToTheSystem) {
    window.show();
    EXPECT_FALSE(window.close());  // the close event is refused; the system decides
    EXPECT_TRUE(window.isVisible());
    const std::vector<Received> expected{{'x', std::nullopt, 0, std::nullopt}};
    EXPECT_EQ(events.received, expected);
}

TEST_F(TitleWindowTest, CaptionIsShownLiterally) {
    window.show();
    window.setCaption("[*]ハエ[Z]");
    EXPECT_EQ(shownTitle(window), "[*]ハエ[Z]");
    EXPECT_EQ(window.caption(), "[*]ハエ[Z]");
}

TEST_F(TitleWindowTest, EmptyCaptionShowsBlankNotAName) {
    window.show();
    EXPECT_EQ(shownTitle(window), TitleWindow::blankTitle);  // before any caption
    window.setCaption("ハエ");
    window.setCaption("");
    EXPECT_EQ(shownTitle(window), TitleWindow::blankTitle);
    EXPECT_EQ(window.caption(), "");
}

}  // namespace
}  // namespace yubisaki::desktop::testing
