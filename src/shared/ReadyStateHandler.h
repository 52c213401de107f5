#pragma once

#include "IReadyStateDelegate.h"

#include <QObject>
#include <QPointer>

namespace rv {

// Forwards a call of the object itself (its default member) to its delegate, so a script
// can hand it to anything that calls back an object.
class ReadyStateHandler : public QObject {
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "HandleReadyState")
public:
    using QObject::QObject;

    // A write-only property: set by name, never read.
    Q_INVOKABLE void ReadyStateDelegate(rv::IReadyStateDelegate* delegate);
    // Raises 91 when no delegate is set; what the delegate raises passes through.
    Q_INVOKABLE void HandleReadyState();

private:
    QPointer<IReadyStateDelegate> delegate_;
};

} // namespace rv
