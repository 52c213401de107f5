/*
 * Keeps the popup driver in force, starting with one that runs the menu's own modal loop.
 */
#include "PopupMenuDriver.h"

#include <QMenu>

namespace rv {
namespace {

class PlatformPopupMenuDriver : public PopupMenuDriver {
public:
    // exec returns the triggered action, or null when the menu is dismissed.
    QAction* popUp(QMenu& menu, const QPoint& globalPos) override { return menu.exec(globalPos); }
};

PlatformPopupMenuDriver platformDriver;
PopupMenuDriver* currentDriver = &platformDriver;

} // namespace

PopupMenuDriver& popupMenuDriver()
{
    return *currentDriver;
}

void setPopupMenuDriver(PopupMenuDriver* driver)
{
    currentDriver = driver ? driver : &platformDriver;
}

} // namespace rv
