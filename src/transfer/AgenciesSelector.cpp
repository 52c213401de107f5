/*
 * Shows the agency dialog modally and returns the string the dialog passed to ReceiveString during
 * that run, or empty if none.
 */
#include "AgenciesSelector.h"

#include "frmAgenciesSelect.h"
#include "platform/modal/ModalSeam.h"

namespace rv {

QString AgenciesSelector::getAgency()
{
    result_.clear();
    frmAgenciesSelect form;
    form.StringReceiver = this;
    form.setWindowTitle(QStringLiteral("Select agency"));
    DoEvents();
    ShowModal(form, qobject_cast<QWidget*>(owner_.data()));
    owner_.clear();
    return result_;
}

bool AgenciesSelector::ReceiveString(const QString& Value)
{
    result_ = Value;
    return false;
}

} // namespace rv
