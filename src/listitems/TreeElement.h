#pragma once

#include <QString>

namespace rv {

// The read-only view of a tree node.
class ITreeElement {
public:
    virtual ~ITreeElement() = default;
    virtual QString GetTitle() const = 0;
    virtual QString GetParentKey() const = 0;
    virtual QString GetKey() const = 0;
    virtual QString GetTopId() const = 0;
    virtual QString GetToolTipText() const = 0;
};

} // namespace rv
