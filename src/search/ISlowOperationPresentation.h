#pragma once

#include "platform/automation/Currency.h"

#include <QString>

namespace rv {

// The worker's view of the progress dialog that runs it. Cancel and Stop reach the worker
// only as the errors ErrCancelPressed and ErrStopPressed raised by Idle (and by the members
// that run Idle first).
class ISlowOperationPresentation {
public:
    virtual ~ISlowOperationPresentation() = default;
    // A value above 1 sets the current count; any other value is added to it.
    virtual void SetCurrentCount(Currency v = Currency::fromUnits(1)) = 0;
    virtual void SetTotalCount(Currency v) = 0;
    virtual bool CancelState() const = 0;
    virtual bool StopState() const = 0;
    // Pumps pending messages, then raises after Cancel or Stop.
    virtual void Idle() = 0;
    virtual void SetInfo(const QString& v) = 0;
};

} // namespace rv
