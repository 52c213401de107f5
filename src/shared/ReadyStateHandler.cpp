/*
 * Keeps a guarded pointer to a delegate and forwards each HandleReadyState call to it.
 */
#include "ReadyStateHandler.h"

#include "platform/automation/AutomationError.h"

namespace rv {

void ReadyStateHandler::ReadyStateDelegate(IReadyStateDelegate* delegate)
{
    delegate_ = delegate;
}

void ReadyStateHandler::HandleReadyState()
{
    if (!delegate_)
        raiseError(ErrObjectNotSet);
    delegate_->ReadyStateWasChanged();
}

} // namespace rv
