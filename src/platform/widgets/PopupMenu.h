#pragma once

#include <QMenu>

namespace rv {

// A context menu whose items are found by name. popUp goes through the popup driver in
// force, so tests can pick an item without a real menu loop.
class PopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit PopupMenu(const QString& caption, QWidget* parent = nullptr);

    // A name already used raises ErrKeyNotUnique.
    QAction* addItem(const QString& name, const QString& caption);
    void addSeparatorItem(const QString& name);
    // A missing name raises ErrElementNotFound.
    QAction* item(const QString& name) const;

    // Shows the menu at a screen position and returns when it has closed; the chosen
    // item, if any, has been triggered by then.
    void popUp(const QPoint& globalPos);
};

} // namespace rv
