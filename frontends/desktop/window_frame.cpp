// window_frame.cpp: the title font's measure of a title, the frame window managers draw, the screen's bounds.
#include "frontends/desktop/window_frame.h"

#include <algorithm>
#include <optional>

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStyle>

namespace yubisaki::desktop {

namespace {
std::optional<QMargins> seenMargins;

int titleBarHeight() { return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight); }
}  // namespace

int widthForTitle(const QString& title) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const int text = QFontMetrics(font).horizontalAdvance(title);
    // The window icon on the left, the close box (and on some managers the
    // buttons they draw anyway) on the right, and the padding between.
    const int height = std::max(titleBarHeight(), QFontMetrics(font).height() + 6);
    return text + 4 * height + 16;
}

QMargins expectedFrameMargins() {
    if (seenMargins) return *seenMargins;
    const int border = 4;
    return {border, titleBarHeight() + border, border, border};
}

void rememberFrameMargins(QMargins margins) {
    if (!margins.isNull()) seenMargins = margins;
}

QMargins frameMarginsOf(QRect frame, QRect client) {
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

int keptWithin(int start, int length, int low, int high) { return std::max(low, std::min(start, high - length)); }

QPoint keptOnScreen(QRect frame, QRect available) {
    return {keptWithin(frame.left(), frame.width(), available.left(), available.right() + 1),
            keptWithin(frame.top(), frame.height(), available.top(), available.bottom() + 1)};
}

}  // namespace yubisaki::desktop
