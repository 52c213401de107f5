#pragma once

#include "platform/widgets/KeyedTreeView.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

namespace rv {

class KeyedTreeNode;

// Writes log entries into a tree below one node: a message as a child, or a caption with
// its message as a two-level branch. The tree's image list must hold "xml", "doc" and
// "note". A wrapper whose node was removed from the tree has no node any more.
class TreeLogItem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A wrapper of the tree's node keyed caption, without a node when there is none; the
    // new wrapper belongs to the tree (or to this wrapper when there is no tree).
    Q_INVOKABLE rv::TreeLogItem* addItem(const QString& caption);
    // A child node with the message, its CR LF pairs removed; raises 91 without a node.
    Q_INVOKABLE void AddMessage(const QString& message);
    // A child node with the caption and below it one with the message as it is; raises 91
    // without a node.
    Q_INVOKABLE void AppendMessage(const QString& caption, const QString& message);

    KeyedTreeView* TreeView() const { return tree_; }
    void setTreeView(KeyedTreeView* tree) { tree_ = tree; }
    // Null when there is none, or when it was removed from its tree since.
    KeyedTreeNode* Node() const;
    // Stores the node and expands it.
    void setNode(KeyedTreeNode* node);

private:
    KeyedTreeNode* findNode(const QString& key) const;
    KeyedTreeNode* requireNode() const;

    QPointer<KeyedTreeView> tree_;
    // Not owned: the tree owns its nodes; the lifetime tells whether it still has this one.
    KeyedTreeNode* node_ = nullptr;
    std::weak_ptr<const void> nodeLifetime_;
};

// A wrapper of a new top-level node keyed and titled text (image "xml"), or, with an empty
// text, of the given node. A text already used as a key raises the tree's ErrKeyNotUnique.
std::unique_ptr<TreeLogItem> CreateTreeLogItem(KeyedTreeView* tree, KeyedTreeNode* node,
                                               const QString& text);

} // namespace rv
