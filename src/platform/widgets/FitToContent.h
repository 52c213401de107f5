#pragma once

#include <QSize>

class QAbstractScrollArea;
class QWidget;

namespace rv {

// The share of its screen a window grows to at most when it fits itself to its content.
constexpr int ContentScreenPercent = 90;

// Grows a window by what its content lacks (width and height in pixels; nothing for a
// negative part), as far as its screen leaves room, keeping it on the screen.
void growToContent(QWidget& window, const QSize& lacking);

// What a scroll area lacks to show content of the given size without scrolling.
QSize lackingRoom(const QAbstractScrollArea& area, const QSize& content);

} // namespace rv
