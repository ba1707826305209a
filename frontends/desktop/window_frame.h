// window_frame.h: what the window manager draws around a window: the title's room, the frame, the screen it must stay on.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QtGlobal>

namespace yubisaki::desktop {

// How many of the window manager's pixels make one of Qt's, in the title
// bar: an X11 window manager draws titles and frames in the screen's own
// pixels, blind to a scale Qt alone was asked for (QT_SCALE_FACTOR), while
// Qt's fonts and styles measure at that scale. 1 where Qt draws the frame
// itself (Wayland) or nothing scales.
qreal titleScale();

// The width of a window whose title bar shows `title` whole: the text in the
// system's title font (bold, as window managers draw it) and room for the
// icon and buttons beside it, in the window manager's pixels, turned into Qt's.
int widthForTitle(const QString& title);

// The frame the window manager puts around a window: the one last seen on a
// shown window, else an estimate from the style's title bar height.
QMargins expectedFrameMargins();
void rememberFrameMargins(QMargins margins);

// The margins of a shown window's frame around its client area; null while
// the window manager has not told them, or where the frame reported does
// not hold the client area.
QMargins frameMarginsOf(QRect frame, QRect client);

// Moves [start, start + length) into [low, high) as little as needed; a
// span longer than the room starts at `low`.
int keptWithin(int start, int length, int low, int high);

// The top left of `frame` moved wholly into `available` as little as needed.
QPoint keptOnScreen(QRect frame, QRect available);

}  // namespace yubisaki::desktop
