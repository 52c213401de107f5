#include "WindowGeometry.h"

#include <algorithm>

namespace rv::app {

namespace {

constexpr QSize PreferredSize(1200, 800);

} // namespace

QSize defaultWindowSize(const QRect& available, const QMargins& frame)
{
    const QRect room = available.marginsRemoved(frame);
    return PreferredSize.boundedTo(room.size()).expandedTo(QSize(1, 1));
}

QRect fitIntoArea(const QRect& geometry, const QRect& available, const QMargins& frame,
                  const QSize& minimum)
{
    const QRect room = available.marginsRemoved(frame);
    const QSize size = geometry.size().boundedTo(room.size()).expandedTo(minimum);
    // Within the room where it fits; the top left corner first where it does not.
    const int left =
        std::max(room.left(), std::min(geometry.left(), room.right() + 1 - size.width()));
    const int top =
        std::max(room.top(), std::min(geometry.top(), room.bottom() + 1 - size.height()));
    return {QPoint(left, top), size};
}

} // namespace rv::app
