/*
 * Implements the list row over QTreeWidgetItem with a pointer back to its KeyedListView: icons,
 * sort comparisons, column alignment and fallback tooltips all come from the view, and the
 * destructor tells the view to drop the row's key. The view clears that pointer when it lets go of
 * its rows, and the item then behaves as a plain QTreeWidgetItem.
 */
#include "KeyedListItem.h"

#include "KeyedListView.h"

namespace rv {

KeyedListItem::KeyedListItem(KeyedListView* owner, QString key)
    : QTreeWidgetItem(QTreeWidgetItem::UserType), owner_(owner), key_(std::move(key))
{
}

KeyedListItem::~KeyedListItem()
{
    if (owner_)
        owner_->forget(*this);
}

void KeyedListItem::setIconKey(const QString& key)
{
    const QIcon icon = owner_ ? owner_->iconForKey(key) : QIcon();
    setIcon(0, icon);
    iconKey_ = key;
}

void KeyedListItem::setToolTip(const QString& text)
{
    QTreeWidgetItem::setToolTip(0, text);
}

KeyedListView* KeyedListItem::view() const
{
    return owner_;
}

bool KeyedListItem::operator<(const QTreeWidgetItem& other) const
{
    if (!owner_ || other.type() != QTreeWidgetItem::UserType)
        return QTreeWidgetItem::operator<(other);
    return owner_->lessThan(*this, static_cast<const KeyedListItem&>(other));
}

QVariant KeyedListItem::data(int column, int role) const
{
    if (role == Qt::TextAlignmentRole && owner_)
        return QVariant::fromValue(owner_->columnAlignment(column));
    if (role == Qt::ToolTipRole) {
        // Column 0 is read whatever column is asked for.
        QVariant own = QTreeWidgetItem::data(0, role);
        if (!own.isValid() && owner_ && owner_->toolTipSource_)
            return owner_->toolTipSource_(*this);
        return own;
    }
    return QTreeWidgetItem::data(column, role);
}

} // namespace rv
