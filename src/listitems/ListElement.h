#pragma once

#include "platform/automation/Currency.h"
#include "platform/xml/XmlDocument.h"

#include <QString>

namespace rv {

// The read-only view of a list entry. Dialogs and the status line reach GetSize, GetHref and
// GetStringSize by member name, so implementations also expose them as invokable members.
class IListElement {
public:
    virtual ~IListElement() = default;
    virtual QString GetTitle() const = 0;
    virtual Currency GetSize() const = 0;
    virtual QString GetImageIndex(bool flag) const = 0;
    virtual QString GetKey() const = 0;
    virtual QString GetParentId() const = 0;
    virtual QString GetVariation() const = 0;
    virtual QString GetToolTip() const = 0;
    virtual QString GetHref() const = 0;
    virtual QString GetApplicationVersion() const = 0;
    virtual XmlNode GetXmlNode() const = 0;
    virtual QString GetTopId() const = 0;
    virtual QString GetThreadId() const = 0;
    virtual QString GetStringSize() const = 0;
    virtual QString GetCTDID() const = 0;
};

} // namespace rv
