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
    void keyReleased(WindowId, const Key& key) override { received.push_back({'u', key.code, key.shift, key.character}); }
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
    TitleWindow window{WindowId::Fhae, events};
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
        const std::vector<Received> expected{{'s', c.code, c.shift, c.character}};
        EXPECT_EQ(events.received, expected) << c.name;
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

TEST_F(TitleWindowTest, ReleaseOfAnX11RepeatThatQtMissedIsDropped) {
    window.setReleaseGraceMs(60000);  // only the events below decide
    x11(QEvent::KeyPress, Qt::Key_C, "c", 10);
    x11(QEvent::KeyRelease, Qt::Key_C, "c", 50);  // the repeat's release, seen before its press
    x11(QEvent::KeyPress, Qt::Key_C, "c", 50);
    x11(QEvent::KeyRelease, Qt::Key_C, "c", 90);  // the real release
    EXPECT_EQ(events.received.size(), 2u);        // held back until something follows
    x11(QEvent::KeyPress, Qt::Key_C, "c", 95);    // pressed again: a new keystroke
    x11(QEvent::KeyRelease, Qt::Key_C, "c", 120);
    window.deliverHeldRelease();
    const Received stroke{'s', 67, 0, 'c'}, repeat{'r', 67, 0, 'c'}, up{'u', 67, 0, std::nullopt};
    const std::vector<Received> expected{stroke, repeat, up, stroke, up};
    EXPECT_EQ(events.received, expected);
}

TEST_F(TitleWindowTest, HeldBackReleaseArrivesOnItsOwn) {
    window.setReleaseGraceMs(1);
    x11(QEvent::KeyPress, Qt::Key_X, "x", 10);
    x11(QEvent::KeyRelease, Qt::Key_X, "x", 20);
    for (int round = 0; round < 5000 && events.received.size() < 2; ++round)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
    const std::vector<Received> expected{{'s', 88, 0, 'x'}, {'u', 88, 0, std::nullopt}};
    EXPECT_EQ(events.received, expected);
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

}  // namespace
}  // namespace yubisaki::desktop::testing
