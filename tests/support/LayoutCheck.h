#pragma once

// Looks at a shown window the way a person would: every visible control at least as large
// as its minimum size, inside its parent and its window, clear of its siblings, and the
// window itself within its screen. Pictures go to the build folder for a person to look at.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace rv::testing {

// The defects of a shown window, one line each, naming the control and what is wrong.
// Hidden controls, the insides of composite controls (scroll areas, combo boxes, spin
// boxes, line edits, toolbars) and floating tips are not looked into.
QStringList layoutDefects(const QWidget& window);

// Saves the window's picture as <build>/layout-shots/<name>-<points>pt[@2x].png and returns
// the file's path.
QString saveLayoutShot(QWidget& window, const QString& name);

// Shows the window, lets its layouts settle, saves its picture and returns its defects.
QStringList checkLayout(QWidget& window, const QString& name);

// Lets posted layout requests and resizes run.
void settleLayouts();

// Runs body once for each font size a window must work at (9 and 11 points), with that
// size as the application's font; the former font comes back afterwards.
void forEachLayoutFont(const std::function<void(int points)>& body);

} // namespace rv::testing
