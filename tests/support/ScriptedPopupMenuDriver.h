#pragma once

#include "platform/widgets/PopupMenuDriver.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QPoint>
#include <QStringList>

namespace rv {

// Stands in for the real popup loop while it lives: records what each menu offered and
// picks the items named in the script, one per popup, by the action's object name. An
// empty name, a name the menu lacks, a disabled item or an exhausted script closes the
// menu without a choice, as the user's Escape would.
class ScriptedPopupMenuDriver : public PopupMenuDriver {
public:
    struct Shown {
        QString title;
        QPoint globalPos;
        QStringList items;   // object names, separators included
        QStringList enabled; // the names of the enabled items
    };

    explicit ScriptedPopupMenuDriver(QStringList script = {}) : script(std::move(script))
    {
        setPopupMenuDriver(this);
    }
    ~ScriptedPopupMenuDriver() override { setPopupMenuDriver(nullptr); }
    ScriptedPopupMenuDriver(const ScriptedPopupMenuDriver&) = delete;
    ScriptedPopupMenuDriver& operator=(const ScriptedPopupMenuDriver&) = delete;

    QAction* popUp(QMenu& menu, const QPoint& globalPos) override
    {
        Shown seen{menu.title(), globalPos, {}, {}};
        for (QAction* action : menu.actions()) {
            seen.items << action->objectName();
            if (action->isEnabled() && !action->isSeparator())
                seen.enabled << action->objectName();
        }
        shown.append(seen);
        const QString choice = script.isEmpty() ? QString() : script.takeFirst();
        if (choice.isEmpty() || !seen.enabled.contains(choice))
            return nullptr;
        for (QAction* action : menu.actions()) {
            if (action->objectName() == choice) {
                action->trigger();
                return action;
            }
        }
        return nullptr;
    }

    QStringList script;
    QList<Shown> shown;
};

} // namespace rv
