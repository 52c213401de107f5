#include "frmApplicationSelect.h"

#include "platform/ModalSeam.h"

#include <QTreeWidget>

namespace rv {

frmApplicationSelect::frmApplicationSelect(QWidget* parent)
    : StringPickerDialog(QStringLiteral("frmApplicationSelect"),
                         QStringLiteral("Browse for submission"),
                         QStringLiteral("Available submissions"), parent)
{
    // A double click selects like the button, but only on a row.
    connect(theList, &QTreeWidget::itemDoubleClicked, this, [this] { cmOk_Click(); });
    DoEvents();
}

} // namespace rv
