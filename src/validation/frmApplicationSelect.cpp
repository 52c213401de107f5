#include "frmApplicationSelect.h"

#include "platform/automation/HandlerBoundary.h"
#include "platform/modal/ModalSeam.h"

#include <QTreeWidget>

namespace rv {

frmApplicationSelect::frmApplicationSelect(QWidget* parent)
    : StringPickerDialog(QStringLiteral("frmApplicationSelect"),
                         QStringLiteral("Browse for submission"),
                         QStringLiteral("Available submissions"), parent)
{
    // A press below the rows clears the selection, so only a double click on a row can
    // choose anything.
    connectHandler(theList, &QTreeWidget::itemDoubleClicked, this,
                   &frmApplicationSelect::theList_DblClick);
    DoEvents();
}

} // namespace rv
