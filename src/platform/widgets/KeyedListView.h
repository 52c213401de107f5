#pragma once

#include "KeyedItemView.h"
#include "KeyedListItem.h"

#include <QHash>
#include <functional>
#include <memory>
#include <vector>

namespace rv {

// A flat list in report style: columns with headers, rows found by unique key (a hash
// lookup), icons by image-list key, a record in each row's tag, sorting by a column with
// a comparison over the rows that also places rows added later.
class KeyedListView : public KeyedItemView {
    Q_OBJECT
public:
    // True when a comes before b in ascending order.
    using ItemLess = std::function<bool(const KeyedListItem& a, const KeyedListItem& b)>;

    explicit KeyedListView(QWidget* parent = nullptr);
    ~KeyedListView() override;

    // Columns. The first column holds the item text, the others the sub-items.
    int addColumn(const QString& text, int width = 100, Qt::Alignment alignment = Qt::AlignLeft);
    void setColumnAlignment(int column, Qt::Alignment alignment);
    Qt::Alignment columnAlignment(int column) const;
    // The header icon, by image-list key.
    void setColumnIcon(int column, const QString& imageKey);

    // Gives the tooltip of a row that has none of its own, made when it is asked for: a list
    // of many rows does not keep a text for each.
    using ToolTipSource = std::function<QString(const KeyedListItem& item)>;
    void setToolTipSource(ToolTipSource source) { toolTipSource_ = std::move(source); }

    // Adds a row at the end, or at its sorted place while the list is sorted: the tag and
    // sub-item texts (from column 1 on) are given here so that the comparison sees them.
    // Changing a row later does not move it; sortBy again re-sorts. A key already in the
    // list raises ErrKeyNotUnique; an icon key the image list lacks raises
    // ErrElementNotFound; nothing is added then. An empty key adds a row without a key.
    // In batch mode rows are held and join the view together at the outermost endUpdate
    // (one insertion instead of one a row); until then they are found by key and by
    // position, after the rows shown, but the tree widget's own API does not see them.
    KeyedListItem* addItem(const QString& key, const QString& text, const QString& iconKey = {},
                           std::shared_ptr<QObject> tag = {}, const QStringList& subItems = {});

    KeyedListItem* item(const QString& key) const { return byKey_.value(key); }
    bool contains(const QString& key) const { return byKey_.contains(key); }
    // By position, 0-based; null when out of range.
    KeyedListItem* itemByIndex(int index) const;
    int itemCount() const { return topLevelItemCount() + int(heldRows_.size()); }

    // Removes the row with that key; a missing key raises ErrElementNotFound.
    void removeItem(const QString& key);
    // Removes the row itself, keyed or not; null raises ErrObjectNotSet, a row of another
    // list ErrElementNotFound.
    void removeItem(KeyedListItem* item);
    // Removes every row the predicate holds for, in one pass (removing rows one by one
    // moves every later row each time); the others keep their order and the selection.
    void removeItemsIf(const std::function<bool(const KeyedListItem& item)>& doomed);
    void clearItems();

    // Rows taken out of a view with their keys: put back by restoreRows, deleted with the
    // holder otherwise.
    class TakenRows {
    public:
        TakenRows() = default;

    private:
        friend class KeyedListView;
        std::vector<std::unique_ptr<QTreeWidgetItem>> rows_;
        QTreeWidgetItem* selected_ = nullptr;
    };
    // Takes every row out: the view is empty afterwards.
    TakenRows takeRows();
    // Empties the view and puts the taken rows back in their order, the selected one
    // selected again.
    void restoreRows(TakenRows taken);

    KeyedListItem* selectedItem() const;
    // Selects the row (and makes it current); null clears the selection.
    void setSelectedItem(KeyedListItem* item);
    void ensureVisible(KeyedListItem* item);
    // The row at a point of the viewport, or null.
    KeyedListItem* hitTest(const QPoint& pos) const;

    // Sorts by a column; from now on rows added are placed in that order too. Without a
    // comparison, the column's texts are compared.
    void sortBy(int column, Qt::SortOrder order, ItemLess less = {});
    bool isSorted() const { return sorted_; }
    int sortKey() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

signals:
    void columnClick(int column);

protected:
    void updateEnded() override;

private:
    friend class KeyedListItem;
    bool lessThan(const KeyedListItem& a, const KeyedListItem& b) const;
    int sortedPosition(const KeyedListItem& item) const;
    void forget(const KeyedListItem& item);
    void detachItems();
    void insertHeldRows();

    QHash<QString, KeyedListItem*> byKey_;
    // Rows added in batch mode, owned here until they join the view.
    QList<QTreeWidgetItem*> heldRows_;
    bool sorted_ = false;
    bool sortPending_ = false;
    int sortColumn_ = 0;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    ItemLess less_;
    QVector<Qt::Alignment> alignments_;
    ToolTipSource toolTipSource_;
};

} // namespace rv
