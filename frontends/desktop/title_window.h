// title_window.h: one window of the system as a Qt top-level widget shrunk to its title bar.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <QRect>
#include <QTimer>
#include <QWidget>

#include "core/keys.h"
#include "core/platform.h"

class QKeyEvent;

namespace yubisaki::desktop {

// Where a window's input goes: the front end, which hands it to the Program.
class WindowEvents {
public:
    // A key went down (again, if `repeat`: it is held): its code if it has
    // one, the shift state, and the character it types if it types one.
    virtual void keyStroke(WindowId window, const Key& key, bool repeat) = 0;
    virtual void keyReleased(WindowId window, const Key& key) = 0;
    virtual void closeBoxUsed(WindowId window) = 0;
    // The caption a screen reader should be told of has changed.
    virtual void captionChanged(WindowId) {}

protected:
    ~WindowEvents() = default;
};

// The keys that are down, by the key of the keyboard that went down, seen
// by every widget of the program (a key released while a box had it counts
// too). With X11's detectable auto-repeat the server sends no release
// between repeats, so a press of a key that is down is its repeat.
class KeysDown {
public:
    // Identifies a key event's key: its scan code, or Qt's key when the
    // event has none (as with events made by tests).
    static int keyOf(const QKeyEvent& event);
    bool isDown(int key) const { return down_.contains(key); }
    void pressed(int key) { down_.insert(key); }
    void released(int key) { down_.erase(key); }
    void clear() { down_.clear(); }

private:
    std::set<int> down_;
};

class TitleWindow final : public QWidget {
public:
    // `name` is the window's, as the Program calls it: the widget's object name.
    TitleWindow(WindowId id, std::string_view name, WindowEvents& events, KeysDown& keysDown);

    WindowId id() const { return id_; }
    // Sets the window title only when the text changes; widens the window
    // when the title font needs more room for the whole caption.
    void setCaption(std::string_view text);
    const std::string& caption() const { return caption_; }
    // The window is made wide enough for each of `captions` from now on,
    // once and before it shows them, so that it never widens during play.
    void reserveWidthFor(const std::vector<std::string>& captions);
    // Shown while the caption is empty (a game's title while its rules are
    // read); the caption, once there is one, replaces it.
    void showWhileBlank(std::string_view text);
    // A window closed forgets both: the next game has its own.
    void forgetReserve();
    // Places the window from twips at the screen's logical resolution, no
    // narrower than that and wholly on the screen it opens on.
    void place(Geometry twips);
    // Puts the frame's top left at `frameTopLeft`, as far as the screen allows.
    void moveFrameTo(QPoint frameTopLeft);
    // The frame of the title bar on the screen: as the window manager tells
    // it, or while it has not (just after the window was shown) where the
    // window was put.
    QRect barFrame() const;

    // The least client height: Qt does not map a window of height 0, so one
    // pixel row is all that shows below the title bar.
    static constexpr int leastClientHeight = 1;

    // The title an empty caption is shown with: window managers and Qt put a
    // name of their own in an empty title, a blank they show as it is.
    static constexpr std::string_view blankTitle = " ";

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Key keyOf(const QKeyEvent& event) const;
    void fitWidth();
    void keepOnScreen();

    WindowId id_;
    WindowEvents& events_;
    KeysDown& keysDown_;
    std::string caption_;
    int systemWidth_ = 0;  // the width the system gave the window, in pixels
    int reservedWidth_ = 0;
    std::string whileBlank_;
    QRect placedFrame_;
};

}  // namespace yubisaki::desktop
