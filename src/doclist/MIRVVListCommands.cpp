// The toolbar commands, the status line and opening documents.
#include "doclist/MIRVVList.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/Environment.h"
#include "platform/modal/ModalSeam.h"
#include "platform/widgets/KeyedListView.h"
#include "platform/widgets/KeyedTreeView.h"
#include "platform/widgets/StatusLine.h"
#include "platform/widgets/ToolBar.h"

#include <QSet>
#include <vector>

namespace rv {

namespace {

// Gives the key of a list row or of a tree node. An entry of neither type, or a document without
// an id, gives an empty string, which the callers treat as having no key.
QString entryKey(const QTreeWidgetItem* entry)
{
    if (const auto* item = dynamic_cast<const KeyedListItem*>(entry))
        return item->key();
    if (const auto* node = dynamic_cast<const KeyedTreeNode*>(entry))
        return node->key();
    return {};
}

// A list item's tag holds its document record. Only a record that implements IListElement is
// returned, so a null item, or a tag of any other type, gives null.
IListElement* listElementOf(const KeyedListItem* item)
{
    return item ? dynamic_cast<IListElement*>(item->tag().get()) : nullptr;
}

bool isWebPath(const QString& path)
{
    return path.startsWith(QLatin1String("http:"), Qt::CaseInsensitive) ||
           path.startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
}

// The keys of a node and of everything below it, and the records of those without a key.
void collectSubtree(const KeyedTreeNode* top, QSet<QString>& keys,
                    QSet<const QObject*>& unkeyedRecords)
{
    // Walks depth first with its own stack rather than by recursion, so the depth of the folder
    // tree does not add to the call stack.
    std::vector<const KeyedTreeNode*> pending{top};
    while (!pending.empty()) {
        const KeyedTreeNode* node = pending.back();
        pending.pop_back();
        // A keyed node is recorded by its key and an unkeyed one by its record. An unkeyed node
        // with no tag is not recorded at all.
        if (!node->key().isEmpty())
            keys.insert(node->key());
        else if (node->tag())
            unkeyedRecords.insert(node->tag().get());
        for (int i = 0; i < node->childCount(); ++i)
            pending.push_back(node->childNode(i));
    }
}

// The tree node of an entry that has no key: the one that carries the same record.
KeyedTreeNode* unkeyedNodeOf(const KeyedTreeView& tree, const QObject* record)
{
    // Without this check a null record would match the first unkeyed node that has no tag.
    if (!record)
        return nullptr;
    for (KeyedTreeNode* node : tree.allNodes())
        if (node->key().isEmpty() && node->tag().get() == record)
            return node;
    return nullptr;
}

} // namespace

// The button's key is the name of the member it runs on this control, such as "RemoveAllItems".
// Focus is restored afterwards as a step of its own.
void MIRVVList::Tool_ButtonClick(const QString& key)
{
    resumeNext([&] { callByName(this, key); });
    resumeNext([&] { EnsureFocused(); });
}

// --- the views ---

void MIRVVList::SwitchToListView()
{
    // The remembered list item is forgotten even when the list is already shown.
    lastListItem_ = nullptr;
    if (!theList_->isHidden())
        return;
    resumeNext([&] {
        const KeyedTreeNode* node = theTree_->selectedNode();
        // Only document keys start with 'L'. When a folder is selected in the tree there is no
        // list row to carry over, and the list keeps its own selection.
        if (node && node->key().startsWith(u'L')) {
            KeyedListItem* item = theList_->item(node->key());
            // A document node with no list row of the same key raises element-not-found, and that
            // step ends before anything is selected.
            if (!item)
                raiseError(ErrElementNotFound);
            theList_->setSelectedItem(item);
            theList_->ensureVisible(item);
        }
    });
    resumeNext([&] { tool_->setButtonVisible(QStringLiteral("SwitchToListView"), false); });
    resumeNext([&] { tool_->setButtonVisible(QStringLiteral("SwitchToTreeView"), true); });
    resumeNext([&] { theTree_->hide(); });
    resumeNext([&] { theList_->show(); });
    resumeNext([&] { theList_->setFocus(); });
    // Set only after every step of the switch has been run.
    listView_ = true;
}

void MIRVVList::SwitchToTreeView()
{
    lastTreeNode_ = nullptr;
    if (!theTree_->isHidden())
        return;
    resumeNext([&] {
        if (const KeyedListItem* item = theList_->selectedItem()) {
            KeyedTreeNode* node = theTree_->node(item->key());
            if (!node)
                raiseError(ErrElementNotFound);
            theTree_->setSelectedNode(node);
            theTree_->ensureVisible(node);
        }
    });
    resumeNext([&] { tool_->setButtonVisible(QStringLiteral("SwitchToListView"), true); });
    resumeNext([&] { tool_->setButtonVisible(QStringLiteral("SwitchToTreeView"), false); });
    resumeNext([&] { theTree_->show(); });
    resumeNext([&] { theList_->hide(); });
    resumeNext([&] { theTree_->setFocus(); });
    // The shown view is recorded only after the tree has been shown and focused.
    listView_ = false;
}

// --- removing ---

void MIRVVList::RemoveSelectedItem()
{
    // An empty list means nothing can be removed, in either view.
    if (theList_->itemCount() == 0)
        return;
    QTreeWidgetItem* entry = shownSelection();
    if (!entry)
        return;
    const QString text = entry->text(0);
    if (MsgBox(QStringLiteral("Are you sure to remove item: \"") + text + QStringLiteral("\"?"),
               vbYesNo | vbQuestion, QStringLiteral("Remove"), this) == vbNo)
        return;

    // The entry itself goes, not whatever its key names: a document without an id has none.
    const QString key = entryKey(entry);
    // In list view exactly one row goes. Its tree node is found by key, or, for a document without
    // an id, by the record it shares with the row.
    if (listView_) {
        KeyedListItem* item = theList_->selectedItem();
        // The record is held before the row is removed, so its address can still be compared with
        // the tags of the tree nodes.
        const std::shared_ptr<QObject> record = item->tag();
        theList_->removeItem(item);
        // A document that never got a tree node counts as removed from the tree too.
        if (!key.isEmpty()) {
            if (theTree_->contains(key))
                theTree_->removeNode(key);
        } else if (KeyedTreeNode* node = unkeyedNodeOf(*theTree_, record.get())) {
            theTree_->removeNode(node);
        }
        // The list's selection after the removal, possibly null, decides whether Remove and Open
        // stay enabled.
        KeyedListItem* selected = theList_->selectedItem();
        ToolbarHandler().SetRemoveSelectedItemStatus(selected);
        theList_->setSelectedItem(selected);
    } else {
        // Exactly the documents of the removed subtree leave the list.
        KeyedTreeNode* node = theTree_->selectedNode();
        QSet<QString> removedKeys;
        QSet<const QObject*> removedRecords;
        // The subtree is collected before the node is removed, while its children can still be
        // walked.
        collectSubtree(node, removedKeys, removedRecords);
        theTree_->removeNode(node);
        removeListItemsWithoutTreeNode(removedKeys, removedRecords);
        ToolbarHandler().SetRemoveSelectedItemStatus(theTree_->selectedNode());
    }
    // Removing documents can leave folders empty. They are pruned before the status is
    // recalculated, so the count and the tree agree.
    RemoveEmptyFolders();
    ToolbarHandler().CalculateStatusString();
    if (!theList_->isHidden())
        theList_->setFocus();
}

void MIRVVList::removeListItemsWithoutTreeNode(const QSet<QString>& removedKeys,
                                               const QSet<const QObject*>& unkeyedRecords)
{
    // A key that still has a node elsewhere in the tree keeps its list row.
    for (const QString& key : removedKeys)
        if (theList_->contains(key) && !NodeExists(key))
            theList_->removeItem(key);
    if (unkeyedRecords.isEmpty())
        return;
    // Walks backward, so removing a row does not shift the indexes still to be visited.
    for (int i = theList_->itemCount() - 1; i >= 0; --i) {
        KeyedListItem* item = theList_->itemByIndex(i);
        if (item->key().isEmpty() && unkeyedRecords.contains(item->tag().get()))
            theList_->removeItem(item);
    }
}

void MIRVVList::RemoveAllItems()
{
    if (MsgBox(QStringLiteral("Are you sure to remove all items?"), vbYesNo | vbQuestion,
               QStringLiteral("Remove"), this) == vbNo)
        return;
    theTree_->clearNodes();
    theList_->clearItems();
    ToolbarHandler().CalculateStatusString();
}

// Does the same as RemoveAllItems but asks the user nothing.
void MIRVVList::ClearAll()
{
    theTree_->clearNodes();
    theList_->clearItems();
    ToolbarHandler().CalculateStatusString();
}

void MIRVVList::RemoveEmptyFolders()
{
    // Each pass removes the folders that are empty now; a folder emptied by a pass is
    // caught by the next one.
    int previousCount = -1;
    // Repeats until a pass removes nothing. For example, folder A holds only the empty folder B:
    // the first pass removes B, the second removes A, and the third leaves the count unchanged,
    // which ends the loop.
    while (theTree_->nodeCount() != previousCount) {
        previousCount = theTree_->nodeCount();
        // Childless nodes only: removing one leaves every other one in place.
        QList<KeyedTreeNode*> emptyFolders;
        // The empty folders are collected first and removed afterwards, so the walk over allNodes
        // never sees the tree change under it.
        resumeNext([&] {
            for (KeyedTreeNode* node : theTree_->allNodes())
                if (node->imageKey() == QLatin1String("fc") && node->childCount() == 0)
                    emptyFolders.append(node);
        });
        for (KeyedTreeNode* node : emptyFolders)
            resumeNext([&] { theTree_->removeNode(node); });
    }
}

// --- the status line and the buttons ---

void MIRVVList::CalculateStatusString()
{
    // Sums the sizes of all list rows. A row without a record adds nothing, and a record that is
    // not an IListElement is asked for GetSize by name.
    Currency total;
    const int count = theList_->itemCount();
    for (int i = 0; i < count; ++i) {
        const KeyedListItem* item = theList_->itemByIndex(i);
        QObject* record = item->tag().get();
        if (!record)
            continue;
        if (const IListElement* element = dynamic_cast<IListElement*>(record))
            total = total + element->GetSize();
        else
            total = total + callByName(record, QStringLiteral("GetSize")).value<Currency>();
    }
    // A total of zero reports "There are no items." even when rows exist, for example three
    // documents of size 0. The buttons below still follow the row count.
    if (total > Currency{})
        status_->setText(QString::number(count) +
                         QStringLiteral(" document(s) selected. Overall size is ") +
                         groupedNumberText(total.toUnits()) + QStringLiteral(" bytes."));
    else
        status_->setText(QStringLiteral("There are no items."));

    if (count == 0) {
        // SubmitToAgency is disabled for an empty list, while a non-empty list leaves its state as
        // it was.
        for (const char* key : {"RemoveAllItems", "PrintItems", "DownloadItems", "SubmitToAgency"})
            tool_->setButtonEnabled(QString::fromLatin1(key), false);
    } else {
        for (const char* key : {"RemoveAllItems", "PrintItems", "DownloadItems"})
            tool_->setButtonEnabled(QString::fromLatin1(key), true);
    }
    // Remove and Open follow the entry selected in whichever view is shown.
    ToolbarHandler().SetRemoveSelectedItemStatus(shownSelection());
}

void MIRVVList::SetRemoveSelectedItemStatus(QTreeWidgetItem* SelectedItem)
{
    resumeNext([&] {
        // Open is enabled only for a selected document, whose key starts with 'L', and never for a
        // folder.
        tool_->setButtonEnabled(QStringLiteral("RemoveSelectedItem"), SelectedItem != nullptr);
    });
    resumeNext([&] {
        tool_->setButtonEnabled(QStringLiteral("OpenDocument"),
                                SelectedItem && entryKey(SelectedItem).startsWith(u'L'));
    });
}

// Accepts without using the value.
bool MIRVVList::ReceiveString(const QString& /*Value*/)
{
    return true;
}

// --- opening a document ---

bool MIRVVList::isSearchResultsBand()
{
    // The band is found by member names alone: the container's owner, its SearchList band, and
    // that band's Ctoc, which must be this control.
    QObject* owner = objectFromVariant(getByName(container(), QStringLiteral("owner")));
    QObject* band = objectFromVariant(getByName(owner, QStringLiteral("SearchList")));
    // A bar without a Search Results band has no search list.
    return band && objectFromVariant(getByName(band, QStringLiteral("Ctoc"))) == this;
}

void MIRVVList::OpenDocument()
{
    resumeNext([&] {
        if (theList_->itemCount() == 0)
            return;
        const IListElement* element = nullptr;
        QString text;
        if (listView_) {
            const KeyedListItem* item = theList_->selectedItem();
            if (!item)
                return;
            element = listElementOf(item);
            text = item->text();
        } else {
            const KeyedTreeNode* node = theTree_->selectedNode();
            if (!node)
                return;
            // In tree view the record comes from the list row with the node's key. A folder node
            // has no such row, so element stays null.
            element = listElementOf(theList_->item(node->key()));
            text = node->text();
        }
        if (!element)
            return; // a folder, or an entry without a record
        const QString href = element->GetHref();
        // An href shorter than five characters is ignored.
        if (href.size() < 5)
            return;
        // Search hits are shown with a three-character mark, "c: " or "m: ". Only "c: " passes the
        // phrase on below.
        const QString prefix = text.left(3);
        // The path is the host's prePath(1), then "/", then the href. For example, "docs" and
        // "a/b.xml" give "docs/a/b.xml".
        const QString path =
            callByName(sourceObj_, QStringLiteral("prePath"), {1}).toString() + u'/' + href;
        // With the modifier held, the host opens the path in a new window, whichever band this is.
        if (modifier_) {
            callByName(sourceObj_, QStringLiteral("showNewWindow"), {path});
            return;
        }
        if (isSearchResultsBand()) {
            // The program opens files; a document on a web server is not one.
            if (isWebPath(path))
                return;
            const QString program = libraryFolder() + QStringLiteral("/tarrowin");
            QStringList arguments{path};
            // The phrase goes as one argument of its own, never as command-line text.
            if (prefix == QLatin1String("c: ") && !lastSearchPhrase_.isEmpty())
                arguments.append(lastSearchPhrase_);
            StartProgram(program, arguments, false);
            return;
        }
        // Otherwise the host shows the document, given the path, the title and the key without its
        // first character.
        callByName(sourceObj_, QStringLiteral("showDoc"),
                   {path, element->GetTitle(), element->GetKey().mid(1)});
    });
}

} // namespace rv
