/*
 * Wraps a node of a keyed tree view as a log item: messages become child nodes under it, and a
 * weak lifetime handle lets the item notice when its node is gone. Methods that write need a live
 * node and tree, and raise ErrObjectNotSet otherwise.
 */
#include "TreeLogItem.h"

#include "platform/automation/AutomationError.h"
#include "platform/modal/ModalSeam.h"
#include "platform/widgets/KeyedTreeView.h"

namespace rv {

TreeLogItem* TreeLogItem::addItem(const QString& caption)
{
    // The caption is looked up as a key, so the new item wraps the existing node with that key, or
    // none.
    std::unique_ptr<TreeLogItem> item = CreateTreeLogItem(tree_, findNode(caption), QString());
    // Given the tree as parent when there is one, else this item, so the released pointer is
    // deleted with its parent.
    item->setParent(tree_ ? static_cast<QObject*>(tree_.data()) : this);
    return item.release();
}

void TreeLogItem::AddMessage(const QString& message)
{
    QString text = message;
    // Only "\r\n" pairs are removed; a lone "\n" or "\r" stays.
    text.remove(QStringLiteral("\r\n"));
    tree_->addChildUnder(requireNode(), QString(), text, QStringLiteral("note"));
}

void TreeLogItem::AppendMessage(const QString& caption, const QString& message)
{
    KeyedTreeNode* captionNode =
        tree_->addChildUnder(requireNode(), QString(), caption, QStringLiteral("doc"));
    tree_->addChildUnder(captionNode, QString(), message, QStringLiteral("note"));
}

KeyedTreeNode* TreeLogItem::Node() const
{
    // The nodes go with their tree, and a removed node with its lifetime.
    return tree_ && !nodeLifetime_.expired() ? node_ : nullptr;
}

void TreeLogItem::setNode(KeyedTreeNode* node)
{
    node_ = node;
    // The node's lifetime is held weakly, so Node() returns null once the node is removed, not a
    // dangling pointer.
    nodeLifetime_ = node ? node->lifetime() : std::weak_ptr<const void>();
    if (node_)
        node_->setExpanded(true);
}

KeyedTreeNode* TreeLogItem::findNode(const QString& key) const
{
    return tree_ ? tree_->node(key) : nullptr;
}

KeyedTreeNode* TreeLogItem::requireNode() const
{
    KeyedTreeNode* node = Node();
    if (!node)
        raiseError(ErrObjectNotSet);
    return node;
}

std::unique_ptr<TreeLogItem> CreateTreeLogItem(KeyedTreeView* tree, KeyedTreeNode* node,
                                               const QString& text)
{
    auto item = std::make_unique<TreeLogItem>();
    item->setTreeView(tree);
    // Non-empty text makes a new root, keyed and captioned with the text; empty text wraps the
    // given node instead, which may be null.
    if (!text.isEmpty()) {
        if (!tree)
            raiseError(ErrObjectNotSet);
        item->setNode(tree->addRoot(text, text, QStringLiteral("xml")));
    } else {
        item->setNode(node);
    }
    DoEvents();
    return item;
}

} // namespace rv
