/*
 * Implements the tree node over QTreeWidgetItem with a pointer back to its KeyedTreeView, used for
 * image lookups, for the key index the destructor updates through forget, and for the expanded
 * state of nodes held back during an update. The icon is recomputed from the two image keys when
 * they or the expanded state change.
 */
#include "KeyedTreeNode.h"

#include "KeyedTreeView.h"

#include <QStringList>

namespace rv {

KeyedTreeNode::KeyedTreeNode(KeyedTreeView* owner, QString key)
    : QTreeWidgetItem(QTreeWidgetItem::UserType), owner_(owner), key_(std::move(key))
{
}

KeyedTreeNode::~KeyedTreeNode()
{
    if (owner_)
        owner_->forget(*this);
}

bool KeyedTreeNode::isHeld() const
{
    // Being outside any tree widget while the view updates means not yet joined, so the expanded
    // state lives in the view.
    return owner_ && !treeWidget() && owner_->isUpdating();
}

void KeyedTreeNode::setExpanded(bool expanded)
{
    if (isHeld())
        owner_->holdExpanded(*this, expanded);
    else
        QTreeWidgetItem::setExpanded(expanded);
}

bool KeyedTreeNode::isExpanded() const
{
    if (isHeld())
        return owner_->heldExpanded_.contains(this);
    return QTreeWidgetItem::isExpanded();
}

std::weak_ptr<const void> KeyedTreeNode::lifetime() const
{
    // The token is made on first use and dies with the node, expiring every weak_ptr handed out.
    if (!lifetime_)
        lifetime_ = std::make_shared<const char>(0);
    return lifetime_;
}

void KeyedTreeNode::setImageKey(const QString& key)
{
    // The lookup's result is dropped: it runs before the key is stored so that, if it raises, the
    // node stays as it was.
    if (owner_)
        owner_->iconForKey(key);
    imageKey_ = key;
    updateIcon();
}

void KeyedTreeNode::setExpandedImageKey(const QString& key)
{
    if (owner_)
        owner_->iconForKey(key);
    expandedImageKey_ = key;
    updateIcon();
}

void KeyedTreeNode::updateIcon()
{
    if (!owner_)
        return;
    const QString& key =
        isExpanded() && !expandedImageKey_.isEmpty() ? expandedImageKey_ : imageKey_;
    setIcon(0, owner_->iconForKey(key));
}

QColor KeyedTreeNode::foreColor() const
{
    const QVariant brush = data(0, Qt::ForegroundRole);
    return brush.isValid() ? brush.value<QBrush>().color() : QColor();
}

void KeyedTreeNode::setForeColor(const QColor& color)
{
    if (color.isValid())
        setForeground(0, QBrush(color));
    else
        setData(0, Qt::ForegroundRole, QVariant());
}

QString KeyedTreeNode::fullPath() const
{
    QStringList texts;
    for (const QTreeWidgetItem* node = this; node; node = node->parent())
        texts.prepend(node->text(0));
    // A root "A" with child "B" gives "A\B".
    return texts.join(QLatin1Char('\\'));
}

KeyedTreeNode* KeyedTreeNode::nextSibling() const
{
    if (QTreeWidgetItem* up = parent())
        return static_cast<KeyedTreeNode*>(
            up->child(up->indexOfChild(const_cast<KeyedTreeNode*>(this)) + 1));
    QTreeWidget* tree = treeWidget();
    if (!tree)
        return nullptr;
    const int index = tree->indexOfTopLevelItem(const_cast<KeyedTreeNode*>(this));
    return static_cast<KeyedTreeNode*>(tree->topLevelItem(index + 1));
}

} // namespace rv
