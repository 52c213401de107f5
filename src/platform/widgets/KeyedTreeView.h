#pragma once

#include "KeyedItemView.h"
#include "KeyedTreeNode.h"

#include <QHash>
#include <QList>
#include <memory>
#include <vector>

namespace rv {

// A folder tree: nodes found by unique key (a hash lookup), added as roots or under the
// node of a parent key, icons by image-list key that follow the expanded state, and one
// tooltip text for the whole tree.
class KeyedTreeView : public KeyedItemView {
    Q_OBJECT
public:
    explicit KeyedTreeView(QWidget* parent = nullptr);
    ~KeyedTreeView() override;

    // Adds a root node, or a node at the end of the children of the node with parentKey.
    // A key already in the tree raises ErrKeyNotUnique; a missing parent or an image key
    // the image list lacks raises ErrElementNotFound; nothing is added then. In batch mode
    // new roots are held, their subtrees built outside the view, and join the view together
    // at the outermost endUpdate (expanded as set meanwhile); until then they are found by
    // key, and the view's own calls below put them in first.
    KeyedTreeNode* addRoot(const QString& key, const QString& text, const QString& imageKey = {});
    KeyedTreeNode* addChild(const QString& parentKey, const QString& key, const QString& text,
                            const QString& imageKey = {});
    // The same under a node given by itself, keyed or not; a null parent raises
    // ErrObjectNotSet, a parent from another view ErrElementNotFound.
    KeyedTreeNode* addChildUnder(KeyedTreeNode* parent, const QString& key, const QString& text,
                                 const QString& imageKey = {});

    KeyedTreeNode* node(const QString& key) const { return byKey_.value(key); }
    bool contains(const QString& key) const { return byKey_.contains(key); }
    int nodeCount() const { return nodeCount_; }
    // Every node, each parent before its children, siblings in order.
    QList<KeyedTreeNode*> allNodes() const;
    KeyedTreeNode* firstRoot() const;

    // Removes the node with that key and everything below it; a missing key raises
    // ErrElementNotFound.
    void removeNode(const QString& key);
    // Removes the node itself, keyed or not, with everything below it; null raises
    // ErrObjectNotSet, a node of another tree ErrElementNotFound.
    void removeNode(KeyedTreeNode* node);
    void clearNodes();

    // Nodes taken out of a view with their keys: put back by restoreNodes, deleted with the
    // holder otherwise.
    class TakenNodes {
    public:
        TakenNodes() = default;

    private:
        friend class KeyedTreeView;
        std::vector<std::unique_ptr<QTreeWidgetItem>> roots_;
        QList<QTreeWidgetItem*> expanded_;
        QTreeWidgetItem* selected_ = nullptr;
    };
    // Takes every node out: the view is empty afterwards.
    TakenNodes takeNodes();
    // Empties the view and puts the taken nodes back as they were: in their places,
    // expanded as they were, the selected one selected again.
    void restoreNodes(TakenNodes taken);

    KeyedTreeNode* selectedNode() const;
    // Selects the node (and makes it current); null clears the selection.
    void setSelectedNode(KeyedTreeNode* node);
    // Expands the node's ancestors and scrolls it into view.
    void ensureVisible(KeyedTreeNode* node);
    // The node at a point of the viewport, or null.
    KeyedTreeNode* hitTest(const QPoint& pos) const;

    // The one tooltip of the tree, shown wherever the pointer rests; empty shows none.
    const QString& toolTipText() const { return toolTipText_; }
    void setToolTipText(const QString& text) { toolTipText_ = text; }

signals:
    // A left click on a node.
    void nodeClick(rv::KeyedTreeNode* node);

protected:
    void updateEnded() override;
    bool rightPressSelects() const override { return false; }
    bool viewportEvent(QEvent* event) override;

private:
    friend class KeyedTreeNode;
    KeyedTreeNode* createNode(const QString& key, const QString& text, const QString& imageKey);
    void forget(const KeyedTreeNode& node);
    void detachNodes();
    // Puts the roots held in batch mode into the view and expands what was expanded.
    void insertHeldNodes() const;
    void holdExpanded(KeyedTreeNode& node, bool expanded);

    QHash<QString, KeyedTreeNode*> byKey_;
    // Roots added in batch mode, owned here until they join the view, and the held nodes
    // expanded meanwhile (a node outside a view cannot be).
    mutable QList<QTreeWidgetItem*> heldRoots_;
    mutable QList<KeyedTreeNode*> heldExpanded_;
    QString toolTipText_;
    int nodeCount_ = 0;
};

} // namespace rv
