#pragma once

#include <QObject>
#include <QString>

namespace rv {

// What a picker dialog hands its choice to. The answer (True when the receiver takes the
// text) is not examined by the dialogs.
class IStringReceiverDelegate : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE virtual bool ReceiveString(const QString& Value)
    {
        Q_UNUSED(Value);
        return false;
    }
};

} // namespace rv
