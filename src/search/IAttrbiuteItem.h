#pragma once

#include "platform/automation/KeyedCollection.h"

#include <QString>
#include <optional>

namespace rv {

class DownloadItem;
class IExternalCriteriaObject;
class KeyedListView;
class KeyedTreeView;

// One searchable attribute of a list entry (the interface keeps its historical spelling).
class IAttrbiuteItem {
public:
    virtual ~IAttrbiuteItem() = default;
    virtual QString GetAttributeCaption() const = 0;
    virtual int GetBeanType() const = 0;
    // The choices of a drop-down value (SearchOperation values), or none.
    virtual std::optional<KeyedCollection> GetDropDownCollection() const = 0;
    // The name of the model attribute behind it.
    virtual QString GetAttributeValue() const = 0;
    // True when the entry satisfies the row's criterion. Never raises: any failure to
    // read or convert a value is False.
    virtual bool IsValid(const DownloadItem* item, const IExternalCriteriaObject& criteria,
                         const KeyedListView* list, const KeyedTreeView* tree) const = 0;
};

} // namespace rv
