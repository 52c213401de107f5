#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QTreeWidgetItem>
#include <memory>

namespace rv {

class KeyedTreeView;

// One node of a KeyedTreeView: a unique key, the text, an image and an expanded image by
// image-list key (the icon follows the expanded state), a text colour and a tag that holds
// the entry's record. Deleting a node (or removing it through the view) takes its subtree
// with it and drops their keys from the view.
class KeyedTreeNode : public QTreeWidgetItem {
public:
    ~KeyedTreeNode() override;

    const QString& key() const { return key_; }

    QString text() const { return QTreeWidgetItem::text(0); }
    void setText(const QString& text) { QTreeWidgetItem::setText(0, text); }

    const QString& imageKey() const { return imageKey_; }
    // Keys the view's image list lacks raise ErrElementNotFound and change nothing.
    void setImageKey(const QString& key);
    const QString& expandedImageKey() const { return expandedImageKey_; }
    void setExpandedImageKey(const QString& key);

    QColor foreColor() const;
    void setForeColor(const QColor& color);

    // The texts from the root down to this node, joined by "\".
    QString fullPath() const;

    KeyedTreeNode* parentNode() const { return static_cast<KeyedTreeNode*>(parent()); }
    KeyedTreeNode* childNode(int index) const
    {
        return static_cast<KeyedTreeNode*>(QTreeWidgetItem::child(index));
    }
    KeyedTreeNode* firstChild() const { return childNode(0); }
    // The next node under the same parent (or the next root), or null.
    KeyedTreeNode* nextSibling() const;

    const std::shared_ptr<QObject>& tag() const { return tag_; }
    void setTag(std::shared_ptr<QObject> tag) { tag_ = std::move(tag); }

    KeyedTreeView* view() const { return owner_; }

    // Also for a node its view holds back in batch mode: it shows expanded when it joins.
    void setExpanded(bool expanded);
    bool isExpanded() const;

    // Expires when the node is deleted, so a holder can tell a removed node from a live one.
    std::weak_ptr<const void> lifetime() const;

private:
    friend class KeyedTreeView;
    KeyedTreeNode(KeyedTreeView* owner, QString key);
    // Shows the image that fits the expanded state.
    void updateIcon();
    bool isHeld() const;

    KeyedTreeView* owner_;
    QString key_;
    QString imageKey_;
    QString expandedImageKey_;
    std::shared_ptr<QObject> tag_;
    mutable std::shared_ptr<const char> lifetime_; // made when first asked for
};

} // namespace rv
