/*
 * Adds named actions to a context menu, raising automation errors on empty, repeated or unknown
 * names, and shows the menu through the popup driver in force.
 */
#include "PopupMenu.h"

#include "PopupMenuDriver.h"
#include "platform/automation/AutomationError.h"

namespace rv {

PopupMenu::PopupMenu(const QString& caption, QWidget* parent) : QMenu(caption, parent) {}

QAction* PopupMenu::addItem(const QString& name, const QString& caption)
{
    // Only the menu's own actions are checked, so a name used inside a submenu does not clash.
    if (name.isEmpty() || findChild<QAction*>(name, Qt::FindDirectChildrenOnly))
        raiseError(ErrKeyNotUnique, QStringLiteral("Menu"));
    QAction* added = addAction(caption);
    added->setObjectName(name);
    return added;
}

void PopupMenu::addSeparatorItem(const QString& name)
{
    if (name.isEmpty() || findChild<QAction*>(name, Qt::FindDirectChildrenOnly))
        raiseError(ErrKeyNotUnique, QStringLiteral("Menu"));
    addSeparator()->setObjectName(name);
}

QAction* PopupMenu::item(const QString& name) const
{
    auto* found = findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
    // An empty name is refused even when some unnamed action would match it.
    if (!found || name.isEmpty())
        raiseError(ErrElementNotFound, QStringLiteral("Menu"));
    return found;
}

void PopupMenu::popUp(const QPoint& globalPos)
{
    popupMenuDriver().popUp(*this, globalPos);
}

} // namespace rv
