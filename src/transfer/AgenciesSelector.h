#pragma once

#include "shared/IStringReceiverDelegate.h"

#include <QPointer>
#include <QString>

namespace rv {

// Asks the user for the agency a submission is meant for, through the agency dialog,
// which hands the choice back through ReceiveString.
class AgenciesSelector : public IStringReceiverDelegate {
    Q_OBJECT
    // The window that owns the dialog; cleared after every getAgency.
    Q_PROPERTY(QObject* owner READ owner WRITE setOwner)
public:
    using IStringReceiverDelegate::IStringReceiverDelegate;

    QObject* owner() const { return owner_; }
    void setOwner(QObject* owner) { owner_ = owner; }

    // "FDA", "EMEA", or empty when the user cancels or closes the dialog.
    Q_INVOKABLE QString getAgency();

    // Keeps the choice for getAgency; the dialog does not look at the answer.
    bool ReceiveString(const QString& Value) override;

private:
    QPointer<QObject> owner_;
    QString result_;
};

} // namespace rv
