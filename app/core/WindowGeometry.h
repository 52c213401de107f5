#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace rv::app {

// The size the window opens at when none was saved: 1200 x 800, less where the screen's
// available area (less the window's frame) is smaller.
QSize defaultWindowSize(const QRect& available, const QMargins& frame);

// The window's geometry (without its frame) moved and, where needed, shrunk so that the
// window with its frame lies within the screen's available area; never below minimum,
// whose top left corner then stays in the area.
QRect fitIntoArea(const QRect& geometry, const QRect& available, const QMargins& frame,
                  const QSize& minimum);

} // namespace rv::app
