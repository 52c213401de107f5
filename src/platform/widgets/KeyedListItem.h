#pragma once

#include <QObject>
#include <QString>
#include <QTreeWidgetItem>
#include <memory>

namespace rv {

class KeyedListView;

// One row of a KeyedListView: a unique key, the text, sub-item texts (column 1 on), an
// icon named by image-list key, a tooltip and a tag that holds the entry's record.
// Deleting an item (or removing it through the view) also drops its key from the view.
class KeyedListItem : public QTreeWidgetItem {
public:
    ~KeyedListItem() override;

    const QString& key() const { return key_; }

    QString text() const { return QTreeWidgetItem::text(0); }
    void setText(const QString& text) { QTreeWidgetItem::setText(0, text); }

    // Sub-items are numbered from 1, like the columns after the first.
    QString subItem(int index) const { return QTreeWidgetItem::text(index); }
    void setSubItem(int index, const QString& text) { QTreeWidgetItem::setText(index, text); }

    const QString& iconKey() const { return iconKey_; }
    // A key the view's image list lacks raises ErrElementNotFound and leaves the icon.
    void setIconKey(const QString& key);

    // Its own, or else what the view's tooltip source gives.
    QString toolTip() const { return QTreeWidgetItem::toolTip(0); }
    void setToolTip(const QString& text);

    // The record behind the row, shared with whoever else shows it.
    const std::shared_ptr<QObject>& tag() const { return tag_; }
    void setTag(std::shared_ptr<QObject> tag) { tag_ = std::move(tag); }

    KeyedListView* view() const;

    // Orders rows by the view's sort comparison.
    bool operator<(const QTreeWidgetItem& other) const override;
    // Column alignment and the row's one tooltip over every column.
    QVariant data(int column, int role) const override;

private:
    friend class KeyedListView;
    KeyedListItem(KeyedListView* owner, QString key);

    KeyedListView* owner_;
    QString key_;
    QString iconKey_;
    std::shared_ptr<QObject> tag_;
};

} // namespace rv
