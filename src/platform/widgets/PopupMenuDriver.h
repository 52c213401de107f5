#pragma once

class QAction;
class QMenu;
class QPoint;

namespace rv {

// Runs a popup menu. The real driver shows it and waits; tests install one that picks an
// item from a script and sees what the menu offered.
class PopupMenuDriver {
public:
    virtual ~PopupMenuDriver() = default;
    // Shows the menu, triggers the chosen item (if any) and returns it.
    virtual QAction* popUp(QMenu& menu, const QPoint& globalPos) = 0;
};

// The driver in force. setPopupMenuDriver(nullptr) restores the real one; the caller
// keeps ownership of what it installs.
PopupMenuDriver& popupMenuDriver();
void setPopupMenuDriver(PopupMenuDriver* driver);

} // namespace rv
