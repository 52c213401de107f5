#pragma once

#include <QString>

namespace rv {

// What a criterion row hands to its attribute: the chosen operator and the value in the
// form of each value control.
class IExternalCriteriaObject {
public:
    virtual ~IExternalCriteriaObject() = default;
    // 0-based position of the chosen operator; -1 when none.
    virtual int GetOperationIndex() const = 0;
    // The text box as typed.
    virtual QString GetTextBoxValue() const = 0;
    // 0-based position chosen in the drop-down; -1 when none.
    virtual int GetDropdownIndex() const = 0;
    // The date picker's value as "YYYY-MM-DD".
    virtual QString GetDatetimeValue() const = 0;
};

} // namespace rv
