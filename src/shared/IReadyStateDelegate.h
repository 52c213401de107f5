#pragma once

#include <QObject>

namespace rv {

// Told by a ReadyStateHandler that the ready state changed.
class IReadyStateDelegate : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE virtual void ReadyStateWasChanged() {}
};

} // namespace rv
