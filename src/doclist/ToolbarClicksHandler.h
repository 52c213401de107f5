#pragma once

class QTreeWidgetItem;

namespace rv {

// The list's commands. Toolbar buttons carry these member names as their keys and a click
// calls the member by name, so implementations keep the names invokable.
class IToolbarClicksHandler {
public:
    virtual ~IToolbarClicksHandler() = default;
    virtual void SwitchToListView() = 0;
    virtual void SwitchToTreeView() = 0;
    virtual void RemoveSelectedItem() = 0;
    virtual void RemoveAllItems() = 0;
    virtual void DownloadItems() = 0;
    virtual void PrintItems() = 0;
    virtual void CalculateStatusString() = 0;
    // A list item, a tree node, or nothing.
    virtual void SetRemoveSelectedItemStatus(QTreeWidgetItem* SelectedItem) = 0;
    virtual void OpenDocument() = 0;
    virtual void SubmitToAgency() = 0;
};

} // namespace rv
