#pragma once

#include <QIcon>
#include <functional>

class QPainter;

namespace rv {

// Draws an icon on a square of side units.
using IconDrawing = std::function<void(QPainter&)>;

// An icon drawn anew for every size and pixel ratio it is asked for, so that it stays sharp
// on any screen. draw paints on a square of side by side units; the painter is scaled to the
// pixels wanted. Disabled and selected forms are derived by the style.
QIcon paintedIcon(IconDrawing draw, int side = 16);

// The desktop theme's icon of that name when the theme has one, else the painted one.
QIcon themedIcon(const QString& themeName, IconDrawing draw, int side = 16);

} // namespace rv
