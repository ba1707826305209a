// window_frame.h: what the window manager draws around a window: the title's room, the frame, the screen it must stay on.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>

namespace yubisaki::desktop {

// The width of a window whose title bar shows `title` whole: the text in the
// system's title font (bold, as window managers draw it) and room for the
// icon and buttons beside it.
int widthForTitle(const QString& title);

// The frame the window manager puts around a window: the one last seen on a
// shown window, else an estimate from the style's title bar height.
QMargins expectedFrameMargins();
void rememberFrameMargins(QMargins margins);

// The margins of a shown window's frame around its client area; null while
// the window manager has not told them.
QMargins frameMarginsOf(QRect frame, QRect client);

// Moves [start, start + length) into [low, high) as little as needed; a
// span longer than the room starts at `low`.
int keptWithin(int start, int length, int low, int high);

// The top left of `frame` moved wholly into `available` as little as needed.
QPoint keptOnScreen(QRect frame, QRect available);

}  // namespace yubisaki::desktop
