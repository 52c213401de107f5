// What the list does for the user in its views: the selection poll and its events, focus,
// keys and clicks, the drag source, sorting, tree tooltips and the tree menu.
#include "doclist/FullPathForm.h"
#include "doclist/MIRVVList.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/HandlerBoundary.h"
#include "platform/modal/ModalSeam.h"
#include "platform/widgets/KeyedListView.h"
#include "platform/widgets/KeyedTreeView.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/xml/XPathLiteral.h"

#include <QTimer>

namespace rv {

namespace {

// True when Shift, Control or Alt is held; other modifiers such as the keypad flag do not count,
// so Keypad alone gives false and Keypad with Shift gives true.
bool anyModifier(Qt::KeyboardModifiers shift)
{
    return (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != Qt::NoModifier;
}

// The record behind an entry, or null for an entry that has none.
IListElement* listElementOf(const QTreeWidgetItem* entry)
{
    // A list row is tried first, then a tree node. A tag that is not an IListElement, such as a
    // folder's record on an F node, gives null, and a null entry fails both casts and also gives
    // null.
    if (const auto* item = dynamic_cast<const KeyedListItem*>(entry))
        return dynamic_cast<IListElement*>(item->tag().get());
    if (const auto* node = dynamic_cast<const KeyedTreeNode*>(entry))
        return dynamic_cast<IListElement*>(node->tag().get());
    return nullptr;
}

ITreeElement* treeElementOf(const KeyedTreeNode* node)
{
    // The tree-side counterpart: null for a null node or for a tag that is not an ITreeElement,
    // such as a document's record on an L node.
    return node ? dynamic_cast<ITreeElement*>(node->tag().get()) : nullptr;
}

} // namespace

// Every view event passes through connectHandler. Both views share the focus and key bookkeeping,
// but only the list's mouseUp merely disarms the drag, while the tree's also stops the drag timer
// and forgets the pressed node.
void MIRVVList::connectViews()
{
    connectHandler(theList_, &KeyedItemView::gotFocus, this, &MIRVVList::theList_GotFocus);
    connectHandler(theList_, &KeyedItemView::lostFocus, this, &MIRVVList::theList_LostFocus);
    connectHandler(theTree_, &KeyedItemView::gotFocus, this, &MIRVVList::theTree_GotFocus);
    connectHandler(theTree_, &KeyedItemView::lostFocus, this, &MIRVVList::theTree_LostFocus);
    connectHandler(theList_, &KeyedItemView::click, this, [this] {
        resumeNext([&] { ToolbarHandler().SetRemoveSelectedItemStatus(theList_->selectedItem()); });
    });
    connectHandler(theTree_, &KeyedItemView::click, this, [this] {
        resumeNext([&] { ToolbarHandler().SetRemoveSelectedItemStatus(theTree_->selectedNode()); });
    });
    connectHandler(theList_, &KeyedItemView::dblClick, this, &MIRVVList::theList_DblClick);
    connectHandler(theTree_, &KeyedItemView::dblClick, this, &MIRVVList::theTree_DblClick);
    connectHandler(theList_, &KeyedItemView::keyDown, this, &MIRVVList::theList_KeyDown);
    connectHandler(theTree_, &KeyedItemView::keyDown, this, &MIRVVList::theTree_KeyDown);
    // Any key release clears modifier_, so a modifier counts only while keys stay down.
    connectHandler(theList_, &KeyedItemView::keyUp, this, [this] { modifier_ = false; });
    connectHandler(theTree_, &KeyedItemView::keyUp, this, [this] { modifier_ = false; });
    connectHandler(theList_, &KeyedItemView::mouseDown, this,
                   [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint) {
                       theList_MouseDown(button, shift);
                   });
    connectHandler(theList_, &KeyedItemView::mouseMove, this, [this] { theList_MouseMove(); });
    connectHandler(theList_, &KeyedItemView::mouseUp, this, [this] { dragArmed_ = false; });
    connectHandler(theTree_, &KeyedItemView::mouseDown, this, &MIRVVList::theTree_MouseDown);
    connectHandler(
        theTree_, &KeyedItemView::mouseMove, this,
        [this](Qt::MouseButtons, Qt::KeyboardModifiers, QPoint pos) { theTree_MouseMove(pos); });
    connectHandler(theTree_, &KeyedItemView::mouseUp, this, [this] { theTree_MouseUp(); });
    connectHandler(theTree_, &KeyedTreeView::nodeClick, this, &MIRVVList::theTree_NodeClick);
    connectHandler(theList_, &KeyedListView::columnClick, this, &MIRVVList::theList_ColumnClick);
}

// --- the selection poll ---

void MIRVVList::TimerSelection_Timer()
{
    // The selection is polled, not signalled: only a change of the selected pointer since the last
    // tick is reported, and listView_ decides which view is watched.
    if (listView_) {
        KeyedListItem* selected = theList_->selectedItem();
        if (selected == lastListItem_)
            return;
        // Stored before the record check, so a row without a record is looked at once, not again
        // on every tick.
        lastListItem_ = selected;
        // A selection that goes away is not reported; an entry without a record neither.
        IListElement* element = listElementOf(selected);
        if (!element)
            return;
        emit OnModuleSelected(element->GetTopId());
        // The key without its first character: a row keyed "L42" reports "42".
        emit OnDocumentSelected(selected->key().mid(1));
        return;
    }
    KeyedTreeNode* selected = theTree_->selectedNode();
    if (selected == lastTreeNode_)
        return;
    lastTreeNode_ = selected;
    if (!selected)
        return;
    const QString& key = selected->key();
    // F keys are folders and report only their module; L keys are documents and report both. Any
    // other key reports nothing.
    if (key.startsWith(u'F')) {
        if (ITreeElement* element = treeElementOf(selected))
            emit OnModuleSelected(element->GetTopId());
    } else if (key.startsWith(u'L')) {
        if (IListElement* element = listElementOf(selected)) {
            emit OnModuleSelected(element->GetTopId());
            emit OnDocumentSelected(key.mid(1));
        }
    }
}

// --- focus, keys and clicks ---

void MIRVVList::theList_GotFocus()
{
    // Forgetting the last row makes the next tick report the current selection again, even when it
    // has not changed.
    modifier_ = false;
    lastListItem_ = nullptr;
    resumeNext([&] { ToolbarHandler().SetRemoveSelectedItemStatus(theList_->selectedItem()); });
}

void MIRVVList::theList_LostFocus()
{
    modifier_ = false;
    lastListItem_ = nullptr;
}

void MIRVVList::theTree_GotFocus()
{
    // Forgetting the hovered node makes the next mouse move set the tooltip afresh.
    modifier_ = false;
    hoveredNode_ = nullptr;
    resumeNext([&] { ToolbarHandler().SetRemoveSelectedItemStatus(theTree_->selectedNode()); });
}

void MIRVVList::theTree_LostFocus()
{
    modifier_ = false;
    hoveredNode_ = nullptr;
}

void MIRVVList::theList_KeyDown(int key, Qt::KeyboardModifiers shift)
{
    modifier_ = anyModifier(shift);
    // Tab and Backtab leave the control for a neighbouring one; Shift+Tab and Backtab both go
    // backward. Delete removes the selection through the toolbar.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        MoveFocus(shift.testFlag(Qt::ShiftModifier) || key == Qt::Key_Backtab);
    else if (key == Qt::Key_Delete)
        resumeNext([&] { ToolbarHandler().RemoveSelectedItem(); });
}

void MIRVVList::theTree_KeyDown(int key, Qt::KeyboardModifiers shift)
{
    // In the tree Tab is not handled here, and Delete is acted on before modifier_ is updated.
    if (key == Qt::Key_Delete)
        resumeNext([&] { ToolbarHandler().RemoveSelectedItem(); });
    modifier_ = anyModifier(shift);
}

void MIRVVList::MoveFocus(bool backward)
{
    // A null target is skipped; otherwise the neighbour's "focus" method is called by name, and
    // any failure in that call is passed over.
    QObject* target = backward ? previousItem_.data() : nextItem_.data();
    if (target)
        resumeNext([&] { callByName(target, QStringLiteral("focus")); });
}

void MIRVVList::theList_DblClick()
{
    // A double click opens a document only when a row is selected.
    if (theList_->selectedItem())
        resumeNext([&] { ToolbarHandler().OpenDocument(); });
}

void MIRVVList::theTree_DblClick()
{
    const KeyedTreeNode* node = theTree_->selectedNode();
    // Only document nodes open; a double click on a folder does nothing here.
    if (node && node->key().startsWith(u'L'))
        resumeNext([&] { ToolbarHandler().OpenDocument(); });
}

void MIRVVList::theTree_NodeClick(KeyedTreeNode* node)
{
    // Only nodes with children toggle; a document node ignores the click.
    if (node && node->childCount() > 0)
        node->setExpanded(!node->isExpanded());
}

// --- the drag source ---

void MIRVVList::theList_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift)
{
    modifier_ = anyModifier(shift);
    // In the list a left press arms the drag at once, so the very next move starts it and a
    // release in between disarms it.
    if (button == Qt::LeftButton)
        dragArmed_ = true;
}

void MIRVVList::theList_MouseMove()
{
    if (!dragArmed_)
        return;
    dragArmed_ = false;
    startDrag(*theList_);
}

void MIRVVList::theTree_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos)
{
    modifier_ = anyModifier(shift);
    // A right press shows the tree menu and never starts a drag.
    if (button == Qt::RightButton) {
        resumeNext([&] { showTreeMenu(pos); });
        return;
    }
    if (dragArmed_)
        return;
    // The pressed node is remembered and selected, and the drag is armed only when timerDragDrop_
    // fires, so a move right after the press does not drag.
    KeyedTreeNode* hit = theTree_->hitTest(pos);
    dragNode_ = hit;
    if (hit)
        resumeNext([&] { theTree_->setSelectedNode(hit); });
    timerDragDrop_->start();
}

void MIRVVList::TimerDragDrop_Timer()
{
    // Stopping itself makes the timer fire once per press.
    dragArmed_ = true;
    timerDragDrop_->stop();
}

void MIRVVList::theTree_MouseMove(QPoint pos)
{
    // A drag needs both a pressed node and an armed timer; tooltips are updated only while no drag
    // is armed.
    if (dragNode_ && dragArmed_) {
        dragArmed_ = false;
        startDrag(*theTree_);
    }
    if (dragArmed_)
        return;
    updateTreeTooltip(pos);
}

void MIRVVList::theTree_MouseUp()
{
    // A release cancels a pending drag: the timer stops and the pressed node is forgotten.
    dragArmed_ = false;
    timerDragDrop_->stop();
    dragNode_ = nullptr;
}

void MIRVVList::startDrag(KeyedItemView& pressed)
{
    const QString text = dragText();
    if (text.isEmpty())
        return; // nothing selected: nothing is offered
    // The drag comes from the control; the view ends its press, so that the move that
    // started the drag does not go on to select the row under the pointer after the drop.
    pressed.startTextDrag(text, this);
}

// The drag text is an XPath to the selection. A list row always names a leaf; a tree node names a
// leaf or a folder by id, and in the Revisions band a folder also needs its top, since that band
// keys folders by sequence too.
QString MIRVVList::dragText()
{
    if (listView_) {
        const IListElement* element = listElementOf(theList_->selectedItem());
        if (!element)
            return {};
        return QStringLiteral("//leaf[@id=") + xpathLiteral(element->GetKey().mid(1)) + u']';
    }
    const KeyedTreeNode* node = theTree_->selectedNode();
    if (!node)
        return {};
    const QString& key = node->key();
    if (!key.startsWith(u'L') && IsRevisionsBand()) {
        const ITreeElement* element = treeElementOf(node);
        if (!element)
            return {};
        const QString top = element->GetTopId();
        // A record whose key starts with "R" is matched by top alone; any other is matched by id
        // without its first character plus top, so key "F12" with top "3" asks for a node with id
        // "12" and top "3".
        if (element->GetKey().startsWith(u'R'))
            return QStringLiteral("//node[@top=") + xpathLiteral(top) + u']';
        // The record's own key has no band suffix, so ids holding "-" stay whole.
        return QStringLiteral("//node[@id=") + xpathLiteral(element->GetKey().mid(1)) +
               QStringLiteral(" and @top=") + xpathLiteral(top) + u']';
    }
    if (key.startsWith(u'L'))
        return QStringLiteral("//leaf[@id=") + xpathLiteral(key.mid(1)) + u']';
    if (key.startsWith(u'F'))
        return QStringLiteral("//node[@id=") + xpathLiteral(key.mid(1)) + u']';
    // A tree key that is neither L nor F offers nothing to drag outside the Revisions band.
    return {};
}

// --- sorting ---

void MIRVVList::theList_ColumnClick(int column)
{
    // A click on the column already sorted ascending sorts it descending; any other click sorts
    // ascending. Three clicks on column 2 thus give descending, ascending, descending.
    Qt::SortOrder order = Qt::AscendingOrder;
    if (theList_->sortKey() == column && theList_->sortOrder() == Qt::AscendingOrder)
        order = Qt::DescendingOrder;
    if (column == 1) {
        // By the records' padded size text, which also places entries added later.
        resumeNext([&] {
            theList_->setEnabled(false);
            // Rows without a record compare as an empty size text and so come first when
            // ascending.
            theList_->sortBy(1, order, [](const KeyedListItem& a, const KeyedListItem& b) {
                const IListElement* ea = listElementOf(&a);
                const IListElement* eb = listElementOf(&b);
                return (ea ? ea->GetStringSize() : QString()) <
                       (eb ? eb->GetStringSize() : QString());
            });
            // After sorting, each row's size column is rewritten from its record's size, which
            // replaces the grouped number text the row was filled with.
            for (int i = 0; i < theList_->itemCount(); ++i) {
                KeyedListItem* item = theList_->itemByIndex(i);
                if (const IListElement* element = listElementOf(item))
                    item->setSubItem(1, element->GetSize().toString());
            }
            // The list is disabled during this sort and re-enabled only if the sort and rewrite do
            // not fail.
            theList_->setEnabled(true);
        });
    } else {
        // By the column's text, which the view compares without regard to case.
        resumeNext([&] { theList_->sortBy(column, order); });
    }
    // Whatever the column, the selected row is scrolled back into view after the sort.
    resumeNext([&] {
        if (KeyedListItem* item = theList_->selectedItem())
            theList_->ensureVisible(item);
    });
}

// --- tree tooltips and menu ---

void MIRVVList::updateTreeTooltip(QPoint pos)
{
    // Work is done only when the pointer moves onto another node; leaving every node clears the
    // tooltip.
    KeyedTreeNode* hit = theTree_->hitTest(pos);
    if (hit == hoveredNode_)
        return;
    hoveredNode_ = hit;
    if (!hit) {
        theTree_->setToolTipText(QString());
        return;
    }
    // Folders take their tooltip from the tree record and documents from the list record; a node
    // of any other key keeps the previous text.
    if (hit->key().startsWith(u'F')) {
        if (const ITreeElement* element = treeElementOf(hit))
            theTree_->setToolTipText(element->GetToolTipText());
    } else if (hit->key().startsWith(u'L')) {
        if (const IListElement* element = listElementOf(hit))
            theTree_->setToolTipText(element->GetToolTip());
    }
}

void MIRVVList::showTreeMenu(QPoint pos)
{
    // Each menu step stands alone under resumeNext, so a missing item does not stop the menu from
    // showing. The position is converted from viewport coordinates to screen coordinates.
    const bool hasNodes = theTree_->nodeCount() > 0;
    resumeNext([&] {
        mnuTree_->item(QStringLiteral("mnuTreeDisplayFullPath"))
            ->setEnabled(theTree_->selectedNode() != nullptr);
    });
    resumeNext([&] { mnuTree_->item(QStringLiteral("mnuTreeCollapseAll"))->setEnabled(hasNodes); });
    resumeNext([&] { mnuTree_->item(QStringLiteral("mnuTreeExpandAll"))->setEnabled(hasNodes); });
    resumeNext([&] { mnuTree_->popUp(theTree_->viewport()->mapToGlobal(pos)); });
}

void MIRVVList::mnuTreeExpandAll_Click()
{
    setAllExpanded(true);
}

void MIRVVList::mnuTreeCollapseAll_Click()
{
    setAllExpanded(false);
}

// Collapsing affects every expanded node, while expanding touches only nodes with children. Each
// step stands alone, so the tree is shown again even when the walk fails.
void MIRVVList::setAllExpanded(bool expanded)
{
    // Hidden during the walk, the tree does not redraw for every node.
    resumeNext([&] { theTree_->hide(); });
    resumeNext([&] {
        for (KeyedTreeNode* node : theTree_->allNodes())
            if (node->isExpanded() != expanded && (!expanded || node->childCount() > 0))
                node->setExpanded(expanded);
    });
    resumeNext([&] { theTree_->show(); });
    resumeNext([&] {
        if (KeyedTreeNode* node = theTree_->selectedNode())
            theTree_->ensureVisible(node);
    });
    resumeNext([&] { theTree_->setFocus(); });
}

void MIRVVList::mnuTreeDisplayFullPath_Click()
{
    // Without a selection no dialog opens; the path shown is the node's own full path in the tree.
    KeyedTreeNode* node = theTree_->selectedNode();
    if (!node)
        return;
    resumeNext([&] {
        frmFullPath form(this);
        form.FormCaption(QStringLiteral("Full Path for ") + node->text());
        form.Info(node->fullPath());
        ShowModal(form, this);
    });
}

// --- reading and setting the selection by id ---

QString MIRVVList::XPathOfSelectedItem() const
{
    // Only documents have an XPath: a tree folder or no selection gives an empty string, and the
    // id drops the key's first character.
    QString id;
    if (listView_) {
        const IListElement* element = listElementOf(theList_->selectedItem());
        if (!element)
            return {};
        id = element->GetKey().mid(1);
    } else {
        const KeyedTreeNode* node = theTree_->selectedNode();
        if (!node || !node->key().startsWith(u'L'))
            return {};
        id = node->key().mid(1);
    }
    return QStringLiteral("/mirv/lifecycle//leaf[@id=") + xpathLiteral(id) + u']';
}

XmlNode MIRVVList::SelectedLeafXmlNode() const
{
    if (listView_) {
        const IListElement* element = listElementOf(theList_->selectedItem());
        return element ? element->GetXmlNode() : XmlNode();
    }
    // In the tree view the record is read from the list row with the same key, not from the tree
    // node's own tag, so a document the list lacks gives a null node.
    const KeyedTreeNode* node = theTree_->selectedNode();
    if (!node || !node->key().startsWith(u'L'))
        return {};
    const IListElement* element = listElementOf(theList_->item(node->key()));
    return element ? element->GetXmlNode() : XmlNode();
}

// Only the list is asked, even when the tree view is showing.
bool MIRVVList::IsThereSuchLeaf(const QString& ID) const
{
    // Keys are unique and compared exactly, so the walk is a lookup.
    return theList_->contains(QStringLiteral("L") + ID);
}

void MIRVVList::EnsureVisibleLeaf(const QString& ID)
{
    if (!IsThereSuchLeaf(ID))
        return;
    const QString key = QStringLiteral("L") + ID;
    if (listView_) {
        KeyedListItem* item = theList_->item(key);
        theList_->ensureVisible(item);
        theList_->setSelectedItem(item);
        return;
    }
    // The filling code can list a document without a tree node; in the tree view such a document
    // raises ErrElementNotFound.
    KeyedTreeNode* node = theTree_->node(key);
    if (!node)
        raiseError(ErrElementNotFound);
    theTree_->ensureVisible(node);
    theTree_->setSelectedNode(node);
}

void MIRVVList::SelectModule(const QString& ID)
{
    // In the list view modules cannot be selected, and nothing happens.
    if (listView_)
        return;
    resumeNext([&] {
        // Only the top-level nodes are collapsed, which hides everything below them before the
        // chosen folder is opened.
        for (KeyedTreeNode* node = theTree_->firstRoot(); node; node = node->nextSibling())
            node->setExpanded(false);
    });
    KeyedTreeNode* node = theTree_->node(QStringLiteral("F") + ID);
    if (node) {
        resumeNext([&] { theTree_->setSelectedNode(node); });
        resumeNext([&] { node->setExpanded(true); });
        resumeNext([&] { theTree_->ensureVisible(node); });
    }
    // The tree takes focus even when no folder has the key "F" plus ID.
    resumeNext([&] { theTree_->setFocus(); });
}

void MIRVVList::SelectDocument(const QString& ID)
{
    const QString key = QStringLiteral("L") + ID;
    // A missing document changes no selection, but the view still takes focus; in the tree view
    // the found node is also expanded and scrolled into view.
    if (listView_) {
        if (KeyedListItem* item = theList_->item(key)) {
            resumeNext([&] { theList_->setSelectedItem(item); });
            resumeNext([&] { theList_->ensureVisible(item); });
        }
        resumeNext([&] { theList_->setFocus(); });
        return;
    }
    if (KeyedTreeNode* node = theTree_->node(key)) {
        resumeNext([&] { theTree_->setSelectedNode(node); });
        resumeNext([&] { node->setExpanded(true); });
        resumeNext([&] { theTree_->ensureVisible(node); });
    }
    resumeNext([&] { theTree_->setFocus(); });
}

} // namespace rv
