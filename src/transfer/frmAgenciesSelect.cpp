/*
 * Fills the agency picker with its two fixed agencies, each name serving as both the entry's key
 * and its shown text, then pumps pending messages.
 */
#include "frmAgenciesSelect.h"

#include "platform/modal/ModalSeam.h"

namespace rv {

frmAgenciesSelect::frmAgenciesSelect(QWidget* parent)
    : StringPickerDialog(QStringLiteral("frmAgenciesSelect"), QStringLiteral("Submit to Agency"),
                         QStringLiteral("Available agencies"), parent)
{
    for (const QString& agency : {QStringLiteral("FDA"), QStringLiteral("EMEA")})
        addEntry(agency, agency);
    DoEvents();
}

} // namespace rv
