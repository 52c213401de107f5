#pragma once

#include <Qt>
#include <memory>

class QMimeData;
class QString;
class QWidget;

namespace rv {

// Runs a drag-and-drop operation that the program starts itself. The real driver runs
// the platform's drag loop (it returns when the drop is over); tests install one that
// records what would have been dragged.
class DragDriver {
public:
    virtual ~DragDriver() = default;
    // The action the drop target chose, or Qt::IgnoreAction.
    virtual Qt::DropAction runDrag(QWidget* source, std::unique_ptr<QMimeData> data,
                                   Qt::DropActions allowed) = 0;
};

// The driver in force. setDragDriver(nullptr) restores the real one; the caller keeps
// ownership of what it installs.
DragDriver& dragDriver();
void setDragDriver(DragDriver* driver);

// Drags one plain-text item that the target may only copy.
Qt::DropAction startTextDrag(QWidget* source, const QString& text);

} // namespace rv
