// Loading the download and print dialogs with the list's entries.
#include "doclist/MIRVVList.h"
#include "platform/modal/ModalSeam.h"
#include "platform/widgets/ImageList.h"
#include "platform/widgets/KeyedListView.h"
#include "platform/widgets/KeyedTreeView.h"
#include "transfer/QueuedEntries.h"
#include "transfer/frmDownload.h"
#include "transfer/frmPrint.h"

namespace rv {

namespace {

// Every row of the list, whichever view is shown.
QueuedListItems queuedListItems(const KeyedListView& view)
{
    // Copies each row's key, text, icon key, column-1 text and shared record, in list order.
    QueuedListItems items;
    items.reserve(view.itemCount());
    for (int i = 0; i < view.itemCount(); ++i) {
        const KeyedListItem* item = view.itemByIndex(i);
        items.append({item->key(), item->text(), item->iconKey(), item->subItem(1), item->tag()});
    }
    return items;
}

// Copies every node with its child count, in the order allNodes gives.
QueuedTreeNodes queuedTreeNodes(const KeyedTreeView& view)
{
    QueuedTreeNodes nodes;
    for (const KeyedTreeNode* node : view.allNodes())
        nodes.append({node->key(), node->text(), node->childCount(), node->tag()});
    return nodes;
}

} // namespace

// The download dialog always gets the list rows, whichever view is shown, along with the document
// element and the third image list. The form exists only while ShowModal runs.
void MIRVVList::openDownloadDialog(const QString& destination, const QString& source)
{
    frmDownload form(this);
    form.setDestinationFolder(destination);
    form.setSourceFolder(source);
    form.setDOMDocument(domNode_);
    form.setImagesList(imageList3_);
    form.setDownloadList(queuedListItems(*theList_));
    ShowModal(form, theList_);
}

// Printing follows the shown view: the list rows in list view, or the tree's nodes in tree view.
void MIRVVList::openPrintDialog(const QString& source)
{
    frmPrint form(this);
    form.setSourceFolder(source);
    form.setImagesList(imageList1_);
    if (listView_)
        form.setDownloadList(queuedListItems(*theList_));
    else
        form.SetPrintTreeList(queuedTreeNodes(*theTree_));
    ShowModal(form, theList_);
}

} // namespace rv
