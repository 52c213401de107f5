/*
 * Builds the advanced search dialog: seven AOVCriteria rows in a grid, six ToggleAndOr controls
 * beside the first six, the Modules frame and three buttons. After a reset only row 0 and toggle 0
 * are active. Checking toggle i enables row i+1 and shows toggle i+1; unchecking it hides every
 * later toggle and disables every row after i. Search first checks that a module is selected, then
 * asks each enabled row for a validation message. It hands the dialog to the delegate only when
 * none objects.
 */
#include "frmAdvancedSearch.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/HandlerBoundary.h"
#include "search/AOVCriteria.h"
#include "search/SearchModulesFrame.h"
#include "search/ToggleAndOr.h"
#include "shared/DebugTrace.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rv {

frmAdvancedSearch::frmAdvancedSearch(QWidget* parent) : SearchDialog(parent)
{
    setObjectName(QStringLiteral("frmAdvancedSearch"));
    setWindowTitle(QStringLiteral("Advanced Search"));
    // 8745 twips is (8745 + 7) / 15 = 583 pixels wide; 4635 twips is 309 high.
    resize(twipsToPixels(8745), twipsToPixels(4635));

    // The rows one under another, each toggle at the right of the row it joins to the
    // next; below them the Modules frame with the buttons beside it.
    auto* criteria = new QGridLayout;
    criteria->setColumnStretch(0, 1);
    for (int i = 0; i < kRows; ++i) {
        rows_[i] = new AOVCriteria(this);
        rows_[i]->setObjectName(QStringLiteral("AOVCriterias(%1)").arg(i));
        criteria->addWidget(rows_[i], i, 0);
    }
    for (int i = 0; i < kToggles; ++i) {
        toggles_[i] = new ToggleAndOr(this);
        toggles_[i]->setObjectName(QStringLiteral("ToggleAndOr(%1)").arg(i));
        // Column 1, beside rows 0 to 5; row 6, the last, has no toggle.
        criteria->addWidget(toggles_[i], i, 1, Qt::AlignLeft | Qt::AlignVCenter);
        connectHandler(toggles_[i], &ToggleAndOr::OnCheck, this,
                       [this, i] { ToggleAndOr_OnCheck(i); });
        connectHandler(toggles_[i], &ToggleAndOr::OnUncheck, this,
                       [this, i] { ToggleAndOr_OnUncheck(i); });
    }

    modulesFrame_ = createModules();

    cmSearch_ = new QPushButton(QStringLiteral("&Search"), this);
    cmSearch_->setObjectName(QStringLiteral("cmSearch"));
    cmSearch_->setDefault(true);
    cmReset_ = new QPushButton(QStringLiteral("&Reset"), this);
    cmReset_->setObjectName(QStringLiteral("cmReset"));
    cmClose_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmClose_->setObjectName(QStringLiteral("cmClose"));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmSearch_);
    buttons->addWidget(cmReset_);
    buttons->addWidget(cmClose_);
    buttons->addStretch();
    auto* lower = new QHBoxLayout;
    lower->addWidget(modulesFrame_, 1);
    lower->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(criteria);
    layout->addLayout(lower, 1);
    connectHandler(cmSearch_, &QPushButton::clicked, this, &frmAdvancedSearch::cmSearch_Click);
    connectHandler(cmReset_, &QPushButton::clicked, this, &frmAdvancedSearch::cmReset_Click);
    connectHandler(cmClose_, &QPushButton::clicked, this, &frmAdvancedSearch::cmClose_Click);

    // Every row is loaded before cmReset_Click, which resets each of them.
    for (AOVCriteria* row : rows_)
        row->Load();
    cmReset_Click();
    DebugTrace(objectName() + QStringLiteral(" was loaded"));
}

void frmAdvancedSearch::SelectAllModules()
{
    for (int i = 1; i <= 5; ++i)
        resumeNext([&] { chkModule_[i]->setChecked(true); });
}

void frmAdvancedSearch::ClearAllModules()
{
    for (int i = 1; i <= 5; ++i)
        resumeNext([&] { chkModule_[i]->setChecked(false); });
}

void frmAdvancedSearch::cmReset_Click()
{
    // Starts at 1: toggle 0 stays visible and is only released, so a second row can always be
    // added.
    for (int i = 1; i < kToggles; ++i) {
        resumeNext([&] { toggles_[i]->setToggleEnabled(false); });
        resumeNext([&] { toggles_[i]->Reset(); });
    }
    resumeNext([&] { toggles_[0]->Reset(); });
    // Likewise row 0 stays enabled, while rows 1 to 6 are disabled and reset.
    for (int i = 1; i < kRows; ++i) {
        resumeNext([&] { rows_[i]->setRowEnabled(false); });
        resumeNext([&] { rows_[i]->Reset(); });
    }
    resumeNext([&] { rows_[0]->Reset(); });
    resumeNext([&] { SelectAllModules(); });
    resumeNext([&] { rows_[0]->FocusValue(); });
}

void frmAdvancedSearch::cmClose_Click()
{
    Unload();
}

void frmAdvancedSearch::ToggleAndOr_OnCheck(int index)
{
    rows_[index + 1]->setRowEnabled(true);
    // The last toggle, index 5, joins rows 5 and 6, so no toggle follows it.
    if (index != kToggles - 1)
        toggles_[index + 1]->setToggleEnabled(true);
}

void frmAdvancedSearch::ToggleAndOr_OnUncheck(int index)
{
    // Works back from the last toggle: for index 2, toggles 5 to 3 are hidden and rows 6 to 4
    // disabled, then row 3 below.
    for (int k = kToggles - 1; k >= index + 1; --k) {
        toggles_[k]->setToggleEnabled(false);
        rows_[k + 1]->setRowEnabled(false);
    }
    rows_[index + 1]->setRowEnabled(false);
}

void frmAdvancedSearch::cmSearch_Click()
{
    // Modules are tested first, so with none selected no row message is shown.
    if (!anyModuleChecked()) {
        showWarning(*modulesFrame_, QStringLiteral("At least one module should be selected"));
        return;
    }
    // Disabled rows are skipped; the first enabled row with a message gets the focus and the tip,
    // and the search stops there.
    for (AOVCriteria* row : rows_) {
        if (!row->isRowEnabled())
            continue;
        const QString message = row->PostValidationMessage();
        if (message.isEmpty())
            continue;
        row->FocusValue();
        showWarning(*row->pValueText(), message);
        return;
    }
    // A search that fails has left the list as it was and the dialog unloaded.
    if (SearchDelegate)
        resumeNext([&] { SearchDelegate->ProceedWithAdvancedSearch(this); });
}

} // namespace rv
