/*
 * Keeps a flat list of KeyedListItem rows indexed by key in byKey_. addItem puts a row at its
 * sorted place by binary search or at the end; during an update it holds the row in heldRows_, and
 * updateEnded inserts every held row at once and then runs any sort that was put off. A row
 * deleted alone calls forget to leave the index and the held list, while detachItems clears every
 * row's view pointer so bulk deletion skips that. takeRows and restoreRows move all rows out to a
 * TakenRows holder and back.
 */
#include "KeyedListView.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/HandlerBoundary.h"

#include <QHeaderView>
#include <memory>
#include <utility>
#include <vector>

namespace rv {

KeyedListView::KeyedListView(QWidget* parent) : KeyedItemView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    setColumnCount(0);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    connectHandler(header(), &QHeaderView::sectionClicked, this, &KeyedListView::columnClick);
}

KeyedListView::~KeyedListView()
{
    // The rows go with the widget; nothing is announced to listeners that may be half gone.
    blockSignals(true);
    // Clearing view pointers first keeps the rows Qt deletes next from calling forget on a view
    // being destroyed.
    detachItems();
}

int KeyedListView::addColumn(const QString& text, int width, Qt::Alignment alignment)
{
    // The new column's index is the count of alignments so far: the third call returns 2.
    const int column = int(alignments_.size());
    alignments_.append(alignment);
    setColumnCount(column + 1);
    headerItem()->setText(column, text);
    headerItem()->setTextAlignment(column, alignment | Qt::AlignVCenter);
    setColumnWidth(column, width);
    return column;
}

void KeyedListView::setColumnAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0 || column >= alignments_.size())
        raiseError(ErrElementNotFound, QStringLiteral("ColumnHeaders"));
    alignments_[column] = alignment;
    headerItem()->setTextAlignment(column, alignment | Qt::AlignVCenter);
    viewport()->update();
}

Qt::Alignment KeyedListView::columnAlignment(int column) const
{
    const Qt::Alignment horizontal =
        column >= 0 && column < alignments_.size() ? alignments_.at(column) : Qt::AlignLeft;
    return horizontal | Qt::AlignVCenter;
}

void KeyedListView::setColumnIcon(int column, const QString& imageKey)
{
    if (column < 0 || column >= alignments_.size())
        raiseError(ErrElementNotFound, QStringLiteral("ColumnHeaders"));
    headerItem()->setIcon(column, iconForKey(imageKey));
}

KeyedListItem* KeyedListView::addItem(const QString& key, const QString& text,
                                      const QString& iconKey, std::shared_ptr<QObject> tag,
                                      const QStringList& subItems)
{
    // An empty key skips the check and never enters byKey_, so any number of keyless rows may
    // exist.
    if (!key.isEmpty() && byKey_.contains(key))
        raiseError(ErrKeyNotUnique, QStringLiteral("ListItems"));
    const QIcon icon = iconForKey(iconKey);
    auto* item = new KeyedListItem(this, key);
    item->setText(text);
    item->setIcon(0, icon);
    item->iconKey_ = iconKey;
    item->tag_ = std::move(tag);
    for (int i = 0; i < subItems.size(); ++i)
        item->setSubItem(i + 1, subItems.at(i));
    if (isUpdating()) {
        // Held rows are appended unsorted, so a sorted list asks updateEnded to sort once they
        // join.
        sortPending_ = sortPending_ || sorted_;
        heldRows_.append(item);
    } else if (sorted_) {
        insertTopLevelItem(sortedPosition(*item), item);
    } else {
        addTopLevelItem(item);
    }
    if (!key.isEmpty())
        byKey_.insert(key, item);
    return item;
}

KeyedListItem* KeyedListView::itemByIndex(int index) const
{
    const int shown = topLevelItemCount();
    // Held rows count after the shown ones: with 3 shown and 2 held, index 3 is heldRows_[0], 4 is
    // heldRows_[1] and 5 goes to topLevelItem, which gives null.
    if (index >= shown && index < shown + heldRows_.size())
        return static_cast<KeyedListItem*>(heldRows_.at(index - shown));
    return static_cast<KeyedListItem*>(topLevelItem(index));
}

void KeyedListView::insertHeldRows()
{
    // The list is emptied as it is handed over, so heldRows_ never names a row already in the
    // tree.
    if (!heldRows_.isEmpty())
        addTopLevelItems(std::exchange(heldRows_, {}));
}

void KeyedListView::removeItem(const QString& key)
{
    KeyedListItem* found = byKey_.value(key);
    if (!found)
        raiseError(ErrElementNotFound, QStringLiteral("ListItems"));
    delete found;
}

void KeyedListView::removeItem(KeyedListItem* item)
{
    if (!item)
        raiseError(ErrObjectNotSet, QStringLiteral("ListItems"));
    if (item->view() != this)
        raiseError(ErrElementNotFound, QStringLiteral("ListItems"));
    delete item;
}

void KeyedListView::removeItemsIf(const std::function<bool(const KeyedListItem& item)>& doomed)
{
    insertHeldRows();
    QTreeWidgetItem* const current = currentItem();
    QTreeWidgetItem* const selected = selectedEntry();
    QList<QTreeWidgetItem*> kept;
    std::vector<std::unique_ptr<QTreeWidgetItem>> gone;
    // Doomed rows go to unique_ptrs and are deleted when the function returns; owner_ is still
    // set, so each calls forget and leaves the index.
    for (QTreeWidgetItem* row : invisibleRootItem()->takeChildren()) {
        if (doomed(static_cast<const KeyedListItem&>(*row)))
            gone.emplace_back(row);
        else
            kept.append(row);
    }
    addTopLevelItems(kept);
    // Rows taken out and put back lose their current and selected state.
    if (selected && kept.contains(selected))
        selectEntry(selected);
    else if (current && kept.contains(current))
        setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
}

KeyedListView::TakenRows KeyedListView::takeRows()
{
    insertHeldRows();
    TakenRows taken;
    taken.selected_ = selectedEntry();
    for (QTreeWidgetItem* row : invisibleRootItem()->takeChildren()) {
        // The view pointer is cleared so rows deleted with the holder never call back into this
        // view.
        static_cast<KeyedListItem*>(row)->owner_ = nullptr;
        taken.rows_.emplace_back(row);
    }
    byKey_.clear();
    return taken;
}

void KeyedListView::restoreRows(TakenRows taken)
{
    // Rows present now are dropped first; the taken rows then get this view as owner again and
    // their keys back in the index.
    clearItems();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(qsizetype(taken.rows_.size()));
    for (std::unique_ptr<QTreeWidgetItem>& row : taken.rows_) {
        auto* item = static_cast<KeyedListItem*>(row.release());
        item->owner_ = this;
        if (!item->key().isEmpty())
            byKey_.insert(item->key(), item);
        rows.append(item);
    }
    addTopLevelItems(rows);
    if (taken.selected_)
        selectEntry(taken.selected_);
}

void KeyedListView::clearItems()
{
    detachItems();
    clear();
}

void KeyedListView::detachItems()
{
    // Dropping the whole index at once spares a hash removal per row.
    for (int i = 0; i < topLevelItemCount(); ++i)
        static_cast<KeyedListItem*>(topLevelItem(i))->owner_ = nullptr;
    // Held rows are outside the tree, so clear() would not delete them; they are deleted here with
    // owner_ already cleared.
    for (QTreeWidgetItem* row : std::exchange(heldRows_, {})) {
        static_cast<KeyedListItem*>(row)->owner_ = nullptr;
        delete row;
    }
    byKey_.clear();
}

KeyedListItem* KeyedListView::selectedItem() const
{
    return static_cast<KeyedListItem*>(selectedEntry());
}

void KeyedListView::setSelectedItem(KeyedListItem* item)
{
    if (item)
        insertHeldRows();
    selectEntry(item);
}

void KeyedListView::ensureVisible(KeyedListItem* item)
{
    if (!item)
        return;
    insertHeldRows();
    scrollToItem(item);
}

KeyedListItem* KeyedListView::hitTest(const QPoint& pos) const
{
    return static_cast<KeyedListItem*>(QTreeWidget::itemAt(pos));
}

void KeyedListView::sortBy(int column, Qt::SortOrder order, ItemLess less)
{
    sorted_ = true;
    sortColumn_ = column;
    sortOrder_ = order;
    less_ = std::move(less);
    // The header shows by which column and which way the list is sorted.
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(column, order);
    if (isUpdating())
        sortPending_ = true;
    else
        sortItems(column, order);
}

void KeyedListView::updateEnded()
{
    // Held rows go in before the pending sort, so the sort covers them.
    insertHeldRows();
    if (sortPending_) {
        sortPending_ = false;
        sortItems(sortColumn_, sortOrder_);
    }
}

bool KeyedListView::lessThan(const KeyedListItem& a, const KeyedListItem& b) const
{
    if (less_)
        return less_(a, b);
    // Without a comparison, the sort column's texts are compared ignoring case, so "apple" comes
    // before "Banana".
    return QString::compare(a.QTreeWidgetItem::text(sortColumn_),
                            b.QTreeWidgetItem::text(sortColumn_), Qt::CaseInsensitive) < 0;
}

int KeyedListView::sortedPosition(const KeyedListItem& item) const
{
    // After every row it does not come before, so rows that compare equal keep the order
    // they were added in.
    int low = 0;
    int high = topLevelItemCount();
    // For ascending rows a, b, b, c and a new b: middle 2 is b, not after it, so low becomes 3;
    // middle 3 is c, which comes after, so high becomes 3 and the row goes in at 3.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const auto& other = static_cast<const KeyedListItem&>(*topLevelItem(middle));
        const bool before =
            sortOrder_ == Qt::AscendingOrder ? lessThan(item, other) : lessThan(other, item);
        if (before)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

void KeyedListView::forget(const KeyedListItem& item)
{
    const auto found = byKey_.constFind(item.key());
    // The entry is erased only when it points at this item, so a keyless item leaves the index
    // alone.
    if (found != byKey_.cend() && *found == &item)
        byKey_.erase(found);
    // A row still owned but outside any tree widget is a held row; it leaves heldRows_ so
    // insertHeldRows never adds a deleted row.
    if (!heldRows_.isEmpty() && !item.treeWidget())
        heldRows_.removeOne(const_cast<KeyedListItem*>(&item));
}

} // namespace rv
