// title_window.cpp: captions, placement, keys and the close box of one window.
#include "frontends/desktop/title_window.h"

#include <cmath>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "frontends/desktop/virtual_keys.h"

namespace yubisaki::desktop {

namespace {
constexpr int twipsPerInch = 1440;

int pixelsFromTwips(int twips, qreal dotsPerInch) {
    return static_cast<int>(std::lround(twips * dotsPerInch / twipsPerInch));
}

// Qt reads "[*]" in a window title as the place of a modified mark and
// removes it; a doubled one shows as itself.
QString literalTitle(std::string_view text) {
    QString title = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return title;
}
}  // namespace

TitleWindow::TitleWindow(WindowId id, WindowEvents& events)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      id_(id),
      events_(events) {
    setObjectName(QString::fromUtf8(windowName(id).data(), static_cast<qsizetype>(windowName(id).size())));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(0, 0);
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) releaseGraceMs_ = x11ReleaseGraceMs;
    releaseGrace_.setSingleShot(true);
    connect(&releaseGrace_, &QTimer::timeout, this, [this] { deliverHeldRelease(); });
}

void TitleWindow::setCaption(std::string_view text) {
    if (text == caption_) return;
    caption_ = text;
    setWindowTitle(literalTitle(text));
}

void TitleWindow::place(Geometry twips) {
    const QScreen* screen = this->screen();
    const qreal dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const qreal dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
    const int height = std::max(pixelsFromTwips(twips.height, dpiY), leastClientHeight);
    // Top and left place the frame, as on Windows; the width is the window's.
    move(pixelsFromTwips(twips.left, dpiX), pixelsFromTwips(twips.top, dpiY));
    setFixedSize(pixelsFromTwips(twips.width, dpiX), height);
}

bool TitleWindow::event(QEvent* event) {
    // Tab would move the focus among widgets; here it is a key like any other.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

void TitleWindow::keyPressEvent(QKeyEvent* event) {
    bool repeat = event->isAutoRepeat();
    if (heldRelease_) {
        repeat = heldRelease_->qtKey == event->key() && (repeat || event->timestamp() == heldRelease_->timestamp);
        if (repeat) {
            heldRelease_.reset();
            releaseGrace_.stop();
        } else {
            deliverHeldRelease();
        }
    }
    Key key;
    key.code = virtualKeyFromQt(event->key(), event->modifiers());
    key.shift = shiftStateFromQt(event->modifiers());
    // Delete types nothing on Windows, though X11 gives it a character.
    const QString text = event->text();
    if (!text.isEmpty() && event->key() != Qt::Key_Delete) key.character = static_cast<int>(text.toUcs4().front());
    event->accept();
    if (key.code || key.character) events_.keyStroke(id_, key, repeat);
}

void TitleWindow::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    if (event->isAutoRepeat()) return;  // a held key is released once, for real
    deliverHeldRelease();
    const auto code = virtualKeyFromQt(event->key(), event->modifiers());
    if (!code) return;
    const int shift = shiftStateFromQt(event->modifiers());
    if (releaseGraceMs_ <= 0) {
        events_.keyReleased(id_, Key{code, shift, std::nullopt});
        return;
    }
    heldRelease_ = Release{event->key(), *code, shift, event->timestamp()};
    releaseGrace_.start(releaseGraceMs_);
}

void TitleWindow::deliverHeldRelease() {
    if (!heldRelease_) return;
    const Release release = *heldRelease_;
    heldRelease_.reset();
    releaseGrace_.stop();
    events_.keyReleased(id_, Key{release.code, release.shift, std::nullopt});
}

void TitleWindow::closeEvent(QCloseEvent* event) {
    // The system decides: its close handler may end the program or keep the
    // window; if the window is to go, the front end hides it.
    event->ignore();
    events_.closeBoxUsed(id_);
}

}  // namespace yubisaki::desktop
