// title_window.cpp: captions, placement, keys and the close box of one window.
#include "frontends/desktop/title_window.h"

#include <algorithm>
#include <cmath>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "frontends/desktop/qt_text.h"
#include "frontends/desktop/virtual_keys.h"
#include "frontends/desktop/window_frame.h"

namespace yubisaki::desktop {

namespace {
constexpr int twipsPerInch = 1440;
// X11 and Wayland key codes are Linux's evdev codes plus 8.
constexpr quint32 evdevOffset = 8;

int pixelsFromTwips(int twips, qreal dotsPerInch) {
    return static_cast<int>(std::lround(twips * dotsPerInch / twipsPerInch));
}

// Qt reads "[*]" in a window title as the place of a modified mark and
// removes it; a doubled one shows as itself.
QString literalTitle(std::string_view text) {
    if (text.empty()) text = TitleWindow::blankTitle;
    QString title = qtText(text);
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return title;
}

std::optional<GameKey> gameKeyAtPlaceOf(const QKeyEvent& event) {
    const quint32 scanCode = event.nativeScanCode();
    if (scanCode <= evdevOffset) return std::nullopt;
    return gameKeyAtUsPlace(static_cast<int>(scanCode - evdevOffset));
}
}  // namespace

int KeysDown::keyOf(const QKeyEvent& event) {
    return event.nativeScanCode() ? static_cast<int>(event.nativeScanCode()) : -event.key();
}

TitleWindow::TitleWindow(WindowId id, std::string_view name, WindowEvents& events, KeysDown& keysDown)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      id_(id),
      events_(events),
      keysDown_(keysDown) {
    setObjectName(qtText(name));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(0, 0);
    setWindowTitle(literalTitle(""));
}

void TitleWindow::setCaption(std::string_view text) {
    if (text == caption_) return;
    caption_ = text;
    setWindowTitle(literalTitle(text.empty() ? std::string_view(whileBlank_) : text));
    fitWidth();
    events_.captionChanged(id_);
}

void TitleWindow::reserveWidthFor(const std::vector<std::string>& captions) {
    for (const std::string& caption : captions)
        reservedWidth_ = std::max(reservedWidth_, widthForTitle(literalTitle(caption)));
    fitWidth();
}

void TitleWindow::showWhileBlank(std::string_view text) {
    whileBlank_ = text;
    if (caption_.empty()) setWindowTitle(literalTitle(whileBlank_));
    fitWidth();
}

void TitleWindow::forgetReserve() {
    reservedWidth_ = 0;
    whileBlank_.clear();
    if (caption_.empty()) setWindowTitle(literalTitle(""));
}

void TitleWindow::place(Geometry twips) {
    const QScreen* screen = this->screen();
    const qreal dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const qreal dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
    const int height = std::max(pixelsFromTwips(twips.height, dpiY), leastClientHeight);
    systemWidth_ = pixelsFromTwips(twips.width, dpiX);
    // Top and left place the frame, as on Windows; the width is the window's.
    move(pixelsFromTwips(twips.left, dpiX), pixelsFromTwips(twips.top, dpiY));
    setFixedSize(systemWidth_, height);
    fitWidth();
}

void TitleWindow::fitWidth() {
    const int wanted = std::max({systemWidth_, reservedWidth_, widthForTitle(windowTitle())});
    if (wanted > width()) setFixedSize(wanted, height());
    keepOnScreen();
}

void TitleWindow::keepOnScreen() {
    const QMargins seen = frameMarginsOf(frameGeometry(), geometry());
    const QMargins margins = isVisible() && !seen.isNull() ? seen : expectedFrameMargins();
    // The frame's top left is the window's position (pos()); its size takes the margins.
    const QRect frame(pos(), size().grownBy(margins));
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen) screen = this->screen();
    if (!screen) return;
    const QPoint kept = keptOnScreen(frame, screen->availableGeometry());
    if (kept != pos()) move(kept);
    placedFrame_ = QRect(kept, frame.size());
}

void TitleWindow::moveFrameTo(QPoint frameTopLeft) {
    move(frameTopLeft);
    keepOnScreen();
}

QRect TitleWindow::barFrame() const {
    const bool framed = isVisible() && !frameMarginsOf(frameGeometry(), geometry()).isNull();
    return framed || placedFrame_.isNull() ? frameGeometry() : placedFrame_;
}

bool TitleWindow::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            // Tab would move the focus among widgets; here it is a key like any other.
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                keyPressEvent(key);
                return true;
            }
            break;
        }
        case QEvent::Move:
        case QEvent::Resize:
            // The window manager tells the frame once the window is shown;
            // boxes and later windows are placed with it.
            if (isVisible()) {
                const QMargins seen = frameMarginsOf(frameGeometry(), geometry());
                if (!seen.isNull()) rememberFrameMargins(seen);
            }
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

Key TitleWindow::keyOf(const QKeyEvent& event) const {
    Key key;
    key.code = virtualKeyFromQt(event.key(), event.modifiers());
    key.shift = shiftStateFromQt(event.modifiers());
    // Delete types nothing on Windows, though X11 gives it a character.
    const QString text = event.text();
    if (!text.isEmpty() && event.key() != Qt::Key_Delete) key.character = static_cast<int>(text.toUcs4().front());
    if (const auto place = gameKeyAtPlaceOf(event)) return typedAsGameKey(*place, key);
    return key;
}

void TitleWindow::keyPressEvent(QKeyEvent* event) {
    event->accept();
    const int pressed = KeysDown::keyOf(*event);
    const bool repeat = event->isAutoRepeat() || keysDown_.isDown(pressed);
    keysDown_.pressed(pressed);
    const Key key = keyOf(*event);
    if (key.code || key.character) events_.keyStroke(id_, key, repeat);
}

void TitleWindow::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    if (event->isAutoRepeat()) return;  // a held key is released once, for real
    keysDown_.released(KeysDown::keyOf(*event));
    const Key key = keyOf(*event);
    if (key.code) events_.keyReleased(id_, Key{key.code, key.shift, std::nullopt});
}

void TitleWindow::closeEvent(QCloseEvent* event) {
    // The system decides: its close handler may end the program or keep the
    // window; if the window is to go, the front end hides it.
    event->ignore();
    events_.closeBoxUsed(id_);
}

}  // namespace yubisaki::desktop
