// window_frame.cpp: the title font's measure of a title, the frame window managers draw, the screen's bounds.
#include "frontends/desktop/window_frame.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QStyle>

namespace yubisaki::desktop {

namespace {
std::optional<QMargins> seenMargins;

int titleBarHeight() { return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight); }

// From the window manager's pixels to Qt's.
int inQtPixels(int managerPixels) { return static_cast<int>(std::ceil(managerPixels / titleScale())); }
}  // namespace

qreal titleScale() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return 1.0;
    bool valid = false;
    const qreal factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&valid);
    return valid && factor > 0 ? factor : 1.0;
}

int widthForTitle(const QString& title) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const int text = QFontMetrics(font).horizontalAdvance(title);
    // The window icon on the left, the close box (and on some managers the
    // buttons they draw anyway) on the right, and the padding between.
    const int height = std::max(titleBarHeight(), QFontMetrics(font).height() + 6);
    return inQtPixels(text + 4 * height + 16);
}

QMargins expectedFrameMargins() {
    if (seenMargins) return *seenMargins;
    const int border = inQtPixels(4);
    return {border, inQtPixels(titleBarHeight()) + border, border, border};
}

void rememberFrameMargins(QMargins margins) {
    if (!margins.isNull()) seenMargins = margins;
}

QMargins frameMarginsOf(QRect frame, QRect client) {
    const QMargins margins{client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                           frame.bottom() - client.bottom()};
    // A frame that does not hold its window is none the window manager drew
    // (Qt 6.4 on X11 at QT_SCALE_FACTOR=2 reports frames of no size).
    const bool holds = margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0 && margins.bottom() >= 0;
    return holds ? margins : QMargins();
}

int keptWithin(int start, int length, int low, int high) { return std::max(low, std::min(start, high - length)); }

QPoint keptOnScreen(QRect frame, QRect available) {
    return {keptWithin(frame.left(), frame.width(), available.left(), available.right() + 1),
            keptWithin(frame.top(), frame.height(), available.top(), available.bottom() + 1)};
}

}  // namespace yubisaki::desktop
