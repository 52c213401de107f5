#pragma once

#include <QRect>
#include <QWidget>

namespace rv {

// Whether a warning tip is shown next to its field without covering it: just right of the
// field and level with it, or just below it.
inline bool isBeside(const QWidget& tip, const QWidget& field)
{
    constexpr int near = 8;
    const QRect at(field.mapToGlobal(QPoint(0, 0)), field.size());
    const QRect shown(tip.mapToGlobal(QPoint(0, 0)), tip.size());
    if (shown.intersects(at) || !tip.isVisible())
        return false;
    const bool right =
        shown.left() > at.right() && shown.left() - at.right() <= near && shown.top() == at.top();
    const bool below = shown.top() > at.bottom() && shown.top() - at.bottom() <= near;
    return right || below;
}

} // namespace rv
