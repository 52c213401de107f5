/*
 * Keeps a tree of KeyedTreeNode objects indexed by key in byKey_, with nodeCount_ tracking how
 * many exist. During an update new roots wait in heldRoots_ and expansions of waiting nodes in
 * heldExpanded_; insertHeldNodes adds them at updateEnded or before any call that walks or selects
 * nodes. Deleting a node deletes its subtree, and each deleted node calls forget to leave the
 * index and held lists; detachNodes instead clears every owner pointer for bulk removal.
 */
#include "KeyedTreeView.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/HandlerBoundary.h"

#include <QHelpEvent>
#include <QToolTip>
#include <utility>

namespace rv {

KeyedTreeView::KeyedTreeView(QWidget* parent) : KeyedItemView(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // The icon follows the expanded state, switching to the expanded image key when a node opens.
    const auto followExpansion = [](QTreeWidgetItem* item) {
        static_cast<KeyedTreeNode*>(item)->updateIcon();
    };
    connectHandler(this, &QTreeWidget::itemExpanded, this, followExpansion);
    connectHandler(this, &QTreeWidget::itemCollapsed, this, followExpansion);
    connectHandler(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        emit nodeClick(static_cast<KeyedTreeNode*>(item));
    });
}

KeyedTreeView::~KeyedTreeView()
{
    // The nodes go with the widget; nothing is announced to listeners that may be half gone.
    blockSignals(true);
    // allNodes inside detachNodes first adds the held roots, so they are deleted with the tree;
    // with owner pointers cleared, no node calls forget on this view.
    detachNodes();
}

KeyedTreeNode* KeyedTreeView::createNode(const QString& key, const QString& text,
                                         const QString& imageKey)
{
    if (!key.isEmpty() && byKey_.contains(key))
        raiseError(ErrKeyNotUnique, QStringLiteral("Nodes"));
    const QIcon icon = iconForKey(imageKey);
    auto* node = new KeyedTreeNode(this, key);
    node->setText(text);
    node->setIcon(0, icon);
    node->imageKey_ = imageKey;
    if (!key.isEmpty())
        byKey_.insert(key, node);
    // Counts every node made; forget counts it back down, and allNodes uses the count to reserve
    // space.
    ++nodeCount_;
    return node;
}

KeyedTreeNode* KeyedTreeView::addRoot(const QString& key, const QString& text,
                                      const QString& imageKey)
{
    KeyedTreeNode* node = createNode(key, text, imageKey);
    // Only roots are held; children attach straight to their parent, held or not.
    if (isUpdating())
        heldRoots_.append(node);
    else
        addTopLevelItem(node);
    return node;
}

KeyedTreeNode* KeyedTreeView::addChild(const QString& parentKey, const QString& key,
                                       const QString& text, const QString& imageKey)
{
    KeyedTreeNode* parent = byKey_.value(parentKey);
    // Keyless nodes are never indexed, so an empty parent key names no node.
    if (!parent || parentKey.isEmpty())
        raiseError(ErrElementNotFound, QStringLiteral("Nodes"));
    KeyedTreeNode* node = createNode(key, text, imageKey);
    parent->addChild(node);
    return node;
}

KeyedTreeNode* KeyedTreeView::addChildUnder(KeyedTreeNode* parent, const QString& key,
                                            const QString& text, const QString& imageKey)
{
    if (!parent)
        raiseError(ErrObjectNotSet, QStringLiteral("Nodes"));
    if (parent->view() != this)
        raiseError(ErrElementNotFound, QStringLiteral("Nodes"));
    KeyedTreeNode* node = createNode(key, text, imageKey);
    parent->addChild(node);
    return node;
}

KeyedTreeNode* KeyedTreeView::firstRoot() const
{
    // Held roots join even in this const query, so nodes added during an update are found.
    insertHeldNodes();
    return static_cast<KeyedTreeNode*>(topLevelItem(0));
}

void KeyedTreeView::insertHeldNodes() const
{
    auto* self = const_cast<KeyedTreeView*>(this);
    if (!heldRoots_.isEmpty())
        self->addTopLevelItems(std::exchange(heldRoots_, {}));
    // Expansions apply once nodes are in a tree; any still outside one are skipped.
    for (KeyedTreeNode* node : std::exchange(heldExpanded_, {}))
        if (node->treeWidget())
            node->QTreeWidgetItem::setExpanded(true);
}

void KeyedTreeView::holdExpanded(KeyedTreeNode& node, bool expanded)
{
    // Removing first keeps each node in the list at most once; collapsing just removes it.
    heldExpanded_.removeOne(&node);
    if (expanded)
        heldExpanded_.append(&node);
}

void KeyedTreeView::updateEnded()
{
    insertHeldNodes();
}

QList<KeyedTreeNode*> KeyedTreeView::allNodes() const
{
    insertHeldNodes();
    QList<KeyedTreeNode*> nodes;
    nodes.reserve(nodeCount_);
    // The iterator visits every node, each parent before its children.
    QTreeWidgetItemIterator it(const_cast<KeyedTreeView*>(this));
    for (; *it; ++it)
        nodes.append(static_cast<KeyedTreeNode*>(*it));
    return nodes;
}

void KeyedTreeView::removeNode(const QString& key)
{
    KeyedTreeNode* found = byKey_.value(key);
    if (!found || key.isEmpty())
        raiseError(ErrElementNotFound, QStringLiteral("Nodes"));
    delete found;
}

void KeyedTreeView::removeNode(KeyedTreeNode* node)
{
    if (!node)
        raiseError(ErrObjectNotSet, QStringLiteral("Nodes"));
    if (node->view() != this)
        raiseError(ErrElementNotFound, QStringLiteral("Nodes"));
    delete node;
}

void KeyedTreeView::clearNodes()
{
    detachNodes();
    clear();
}

KeyedTreeView::TakenNodes KeyedTreeView::takeNodes()
{
    TakenNodes taken;
    // Selection and expanded nodes are recorded before detaching and taking the roots out, and are
    // reapplied by restoreNodes.
    taken.selected_ = selectedEntry();
    for (KeyedTreeNode* node : allNodes()) {
        if (node->isExpanded())
            taken.expanded_.append(node);
    }
    detachNodes();
    for (QTreeWidgetItem* root : invisibleRootItem()->takeChildren())
        taken.roots_.emplace_back(root);
    return taken;
}

void KeyedTreeView::restoreNodes(TakenNodes taken)
{
    clearNodes();
    QList<QTreeWidgetItem*> roots;
    for (std::unique_ptr<QTreeWidgetItem>& root : taken.roots_)
        roots.append(root.release());
    addTopLevelItems(roots);
    // Every node, children included, gets this view back as owner, its key indexed and counted.
    for (KeyedTreeNode* node : allNodes()) {
        node->owner_ = this;
        if (!node->key().isEmpty())
            byKey_.insert(node->key(), node);
        ++nodeCount_;
    }
    // Expansion is reapplied only after the nodes are back in the tree.
    for (QTreeWidgetItem* node : std::as_const(taken.expanded_))
        node->setExpanded(true);
    if (taken.selected_)
        selectEntry(taken.selected_);
}

void KeyedTreeView::detachNodes()
{
    // Dropping the whole index at once spares a hash removal per node.
    for (KeyedTreeNode* node : allNodes())
        node->owner_ = nullptr;
    byKey_.clear();
    nodeCount_ = 0;
}

KeyedTreeNode* KeyedTreeView::selectedNode() const
{
    return static_cast<KeyedTreeNode*>(selectedEntry());
}

void KeyedTreeView::setSelectedNode(KeyedTreeNode* node)
{
    if (node)
        insertHeldNodes();
    selectEntry(node);
}

void KeyedTreeView::ensureVisible(KeyedTreeNode* node)
{
    if (!node)
        return;
    insertHeldNodes();
    // Each ancestor is opened so the node is shown before scrolling to it.
    for (QTreeWidgetItem* up = node->parent(); up; up = up->parent())
        up->setExpanded(true);
    scrollToItem(node);
}

KeyedTreeNode* KeyedTreeView::hitTest(const QPoint& pos) const
{
    return static_cast<KeyedTreeNode*>(QTreeWidget::itemAt(pos));
}

bool KeyedTreeView::viewportEvent(QEvent* event)
{
    return runHandler(true, [&] {
        // Only tooltip events are handled here: the view shows the one toolTipText_ wherever the
        // pointer is, hides any tooltip when it is empty, and reports the event handled.
        if (event->type() != QEvent::ToolTip)
            return KeyedItemView::viewportEvent(event);
        const auto* help = static_cast<QHelpEvent*>(event);
        if (toolTipText_.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), toolTipText_, viewport());
        return true;
    });
}

void KeyedTreeView::forget(const KeyedTreeNode& node)
{
    --nodeCount_;
    const auto found = byKey_.constFind(node.key());
    if (found != byKey_.cend() && *found == &node)
        byKey_.erase(found);
    // Only a node with no tree and no parent can be a held root; its children are never in
    // heldRoots_.
    if (!heldRoots_.isEmpty() && !node.treeWidget() && !node.parent())
        heldRoots_.removeOne(const_cast<KeyedTreeNode*>(&node));
    // Dropping the node from heldExpanded_ keeps insertHeldNodes from touching a deleted node.
    if (!heldExpanded_.isEmpty())
        heldExpanded_.removeOne(const_cast<KeyedTreeNode*>(&node));
}

} // namespace rv
