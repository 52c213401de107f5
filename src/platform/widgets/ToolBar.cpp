/*
 * Builds a fixed, icon-only toolbar whose buttons and separators are kept by key, in a hash for
 * lookup and in a list for their order. Each button's trigger becomes a buttonClick carrying its
 * key, and every accessor goes through action, which raises an automation error for an unknown
 * key.
 */
#include "ToolBar.h"

#include "ImageList.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/HandlerBoundary.h"

#include <QAction>

namespace rv {

ToolBar::ToolBar(QWidget* parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(16, 16));
    // The style draws no focus on flat tool buttons; a dotted frame shows where Tab is.
    setStyleSheet(focusFrameStyle());
}

QString ToolBar::focusFrameStyle()
{
    return QStringLiteral("QToolButton:focus { border: 1px dotted palette(highlight); "
                          "border-radius: 2px; } "
                          "QToolButton:focus:checked { background: palette(mid); }");
}

void ToolBar::addButton(const QString& key, const QString& toolTip, const QString& imageKey)
{
    // The check comes before anything is added, so a refused key leaves the toolbar unchanged;
    // separators share the same keys as buttons.
    if (key.isEmpty() || byKey_.contains(key))
        raiseError(ErrKeyNotUnique, QStringLiteral("Buttons"));
    QIcon icon;
    if (!imageKey.isEmpty()) {
        // A button with an image key needs an image list set first.
        if (!images_)
            raiseError(ErrElementNotFound, QStringLiteral("ImageList"));
        icon = images_->icon(imageKey);
    }
    QAction* button = addAction(icon, toolTip);
    button->setObjectName(key);
    button->setToolTip(toolTip);
    // The key is captured by value, so each button reports its own.
    connectHandler(button, &QAction::triggered, this, [this, key] { emit buttonClick(key); });
    byKey_.insert(key, button);
    keys_.append(key);
    // Reachable with Tab like any other button, showing its focus.
    if (QWidget* shown = widgetForAction(button))
        shown->setFocusPolicy(Qt::TabFocus);
}

void ToolBar::addSeparator(const QString& key)
{
    if (key.isEmpty() || byKey_.contains(key))
        raiseError(ErrKeyNotUnique, QStringLiteral("Buttons"));
    QAction* separator = QToolBar::addSeparator();
    separator->setObjectName(key);
    byKey_.insert(key, separator);
    keys_.append(key);
}

QAction* ToolBar::action(const QString& key) const
{
    // value gives null for an unknown key, which is what makes this raise.
    QAction* found = byKey_.value(key);
    if (!found)
        raiseError(ErrElementNotFound, QStringLiteral("Buttons"));
    return found;
}

bool ToolBar::isButtonEnabled(const QString& key) const
{
    return action(key)->isEnabled();
}

void ToolBar::setButtonEnabled(const QString& key, bool enabled)
{
    action(key)->setEnabled(enabled);
}

bool ToolBar::isButtonVisible(const QString& key) const
{
    return action(key)->isVisible();
}

void ToolBar::setButtonVisible(const QString& key, bool visible)
{
    action(key)->setVisible(visible);
}

QString ToolBar::buttonToolTip(const QString& key) const
{
    return action(key)->toolTip();
}

void ToolBar::click(const QString& key)
{
    QAction* button = action(key);
    // Separators are kept by key too, so they are skipped here rather than triggered.
    if (button->isEnabled() && button->isVisible() && !button->isSeparator())
        button->trigger();
}

} // namespace rv
