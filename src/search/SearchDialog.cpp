/*
 * Holds what both search dialogs share: a floating warning tip, the Modules frame wired to this
 * dialog's own toolbar commands, and unloading that drops the search delegate. Subclasses build
 * the frame with createModules and test its boxes with anyModuleChecked. A toolbar click runs the
 * method named by the button's key on this object.
 */
#include "SearchDialog.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/HandlerBoundary.h"
#include "platform/widgets/ToolBar.h"
#include "search/SearchModulesFrame.h"
#include "search/WarningTip.h"
#include "shared/DebugTrace.h"

#include <QCheckBox>
#include <QGroupBox>

namespace rv {

SearchDialog::SearchDialog(QWidget* parent) : QDialog(parent)
{
    // A tip floating beside the field it warns about, outside the dialog's layout.
    WarningToolTip_ = new WarningTip(this);
    WarningToolTip_->setObjectName(QStringLiteral("WarningToolTip"));
}

SearchDialog::~SearchDialog()
{
    // Traces only when Unload never ran, so each dialog logs "was unloaded" once.
    if (!unloaded_)
        DebugTrace(objectName() + QStringLiteral(" was unloaded"));
}

void SearchDialog::Unload()
{
    SearchDelegate = nullptr;
    QDialog::done(QDialog::Rejected);
    // std::exchange sets the flag and returns its old value, so a second Unload traces nothing.
    if (!std::exchange(unloaded_, true))
        DebugTrace(objectName() + QStringLiteral(" was unloaded"));
}

void SearchDialog::reject()
{
    Unload();
}

QGroupBox* SearchDialog::createModules()
{
    QGroupBox* frame = createModulesFrame(this, chkModule_, toolModules_);
    connectHandler(toolModules_, &ToolBar::buttonClick, this,
                   &SearchDialog::toolModules_ButtonClick);
    return frame;
}

void SearchDialog::toolModules_ButtonClick(const QString& key)
{
    // The key is the method name, such as "SelectAllModules"; ToolbarHandler makes this dialog the
    // object it is looked up on.
    resumeNext([&] { callByName(ToolbarHandler(), key, {}); });
}

bool SearchDialog::anyModuleChecked() const
{
    // Position 0 of chkModule_ is never filled; the boxes sit at 1 to 5.
    for (int i = 1; i <= 5; ++i) {
        if (chkModule_[i]->isChecked())
            return true;
    }
    return false;
}

void SearchDialog::showWarning(const QWidget& field, const QString& reason)
{
    WarningToolTip_->ShowWarningBeside(field, searchImpossibleText(reason));
}

} // namespace rv
