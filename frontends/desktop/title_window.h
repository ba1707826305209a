// title_window.h: one window of the system as a Qt top-level widget shrunk to its title bar.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QTimer>
#include <QWidget>

#include "core/keys.h"
#include "core/platform.h"

namespace yubisaki::desktop {

// Where a window's input goes: the front end, which hands it to the Program.
class WindowEvents {
public:
    // A key went down (again, if `repeat`: it is held): its code if it has
    // one, the shift state, and the character it types if it types one.
    virtual void keyStroke(WindowId window, const Key& key, bool repeat) = 0;
    virtual void keyReleased(WindowId window, const Key& key) = 0;
    virtual void closeBoxUsed(WindowId window) = 0;

protected:
    ~WindowEvents() = default;
};

class TitleWindow final : public QWidget {
public:
    TitleWindow(WindowId id, WindowEvents& events);

    WindowId id() const { return id_; }
    // Sets the window title only when the text changes.
    void setCaption(std::string_view text);
    const std::string& caption() const { return caption_; }
    // Places the window from twips at the screen's logical resolution.
    void place(Geometry twips);

    // On X11 an auto-repeat is a release and a press with the same time, and
    // Qt takes the release for real when the press has not arrived yet. A
    // release is then held back this long and dropped if its press follows.
    // 0 delivers releases at once (the default where Qt tells repeats apart).
    void setReleaseGraceMs(int milliseconds) { releaseGraceMs_ = milliseconds; }
    static constexpr int x11ReleaseGraceMs = 30;
    // Delivers a release held back, if any, so that it keeps its order with
    // the keys that follow. Ticks do not flush it: a tick falling inside the
    // grace would otherwise deliver the release of an auto-repeat whose press
    // has not arrived yet, and a held key would count twice.
    void deliverHeldRelease();

    // The least client height: Qt does not map a window of height 0, so one
    // pixel row is all that shows below the title bar.
    static constexpr int leastClientHeight = 1;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Release {
        int qtKey;
        int code;
        int shift;
        quint64 timestamp;
    };

    WindowId id_;
    WindowEvents& events_;
    std::string caption_;
    int releaseGraceMs_ = 0;
    std::optional<Release> heldRelease_;
    QTimer releaseGrace_;
};

}  // namespace yubisaki::desktop
