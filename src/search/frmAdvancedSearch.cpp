#include "frmAdvancedSearch.h"

#include "platform/AutomationError.h"
#include "search/AOVCriteria.h"
#include "search/SearchModulesFrame.h"
#include "search/ToggleAndOr.h"
#include "shared/DebugTrace.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

namespace rv {

frmAdvancedSearch::frmAdvancedSearch(QWidget* parent) : SearchDialog(parent)
{
    setObjectName(QStringLiteral("frmAdvancedSearch"));
    setWindowTitle(QStringLiteral("Advanced Search"));
    resize(twipsToPixels(8745), twipsToPixels(4635));

    for (int i = 0; i < kRows; ++i) {
        rows_[i] = new AOVCriteria(this);
        rows_[i]->setObjectName(QStringLiteral("AOVCriterias(%1)").arg(i));
        rows_[i]->setGeometry(twipsToPixels(120), twipsToPixels(120 + 360 * i), twipsToPixels(7620),
                              twipsToPixels(315));
    }
    for (int i = 0; i < kToggles; ++i) {
        toggles_[i] = new ToggleAndOr(this);
        toggles_[i]->setObjectName(QStringLiteral("ToggleAndOr(%1)").arg(i));
        toggles_[i]->setGeometry(twipsToPixels(7800), twipsToPixels(120 + 360 * i),
                                 twipsToPixels(810), twipsToPixels(315));
        connect(toggles_[i], &ToggleAndOr::OnCheck, this, [this, i] { ToggleAndOr_OnCheck(i); });
        connect(toggles_[i], &ToggleAndOr::OnUncheck, this,
                [this, i] { ToggleAndOr_OnUncheck(i); });
    }

    QGroupBox* modulesFrame = createModules();
    modulesFrame->setGeometry(twipsToPixels(120), twipsToPixels(2700), twipsToPixels(6000),
                              twipsToPixels(1800));

    cmSearch_ = new QPushButton(QStringLiteral("&Search"), this);
    cmSearch_->setObjectName(QStringLiteral("cmSearch"));
    cmSearch_->setDefault(true);
    cmReset_ = new QPushButton(QStringLiteral("&Reset"), this);
    cmReset_->setObjectName(QStringLiteral("cmReset"));
    cmClose_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmClose_->setObjectName(QStringLiteral("cmClose"));
    const int buttonLeft = twipsToPixels(6360);
    cmSearch_->setGeometry(buttonLeft, twipsToPixels(2800), twipsToPixels(2250),
                           twipsToPixels(375));
    cmReset_->setGeometry(buttonLeft, twipsToPixels(3300), twipsToPixels(2250), twipsToPixels(375));
    cmClose_->setGeometry(buttonLeft, twipsToPixels(3800), twipsToPixels(2250), twipsToPixels(375));
    connect(cmSearch_, &QPushButton::clicked, this, &frmAdvancedSearch::cmSearch_Click);
    connect(cmReset_, &QPushButton::clicked, this, &frmAdvancedSearch::cmReset_Click);
    connect(cmClose_, &QPushButton::clicked, this, &frmAdvancedSearch::cmClose_Click);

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
    for (int i = 1; i < kToggles; ++i) {
        resumeNext([&] { toggles_[i]->setToggleEnabled(false); });
        resumeNext([&] { toggles_[i]->Reset(); });
    }
    resumeNext([&] { toggles_[0]->Reset(); });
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
    if (index != kToggles - 1)
        toggles_[index + 1]->setToggleEnabled(true);
}

void frmAdvancedSearch::ToggleAndOr_OnUncheck(int index)
{
    for (int k = kToggles - 1; k >= index + 1; --k) {
        toggles_[k]->setToggleEnabled(false);
        rows_[k + 1]->setRowEnabled(false);
    }
    rows_[index + 1]->setRowEnabled(false);
}

void frmAdvancedSearch::cmSearch_Click()
{
    if (!anyModuleChecked()) {
        showWarning(QPoint(twipsToPixels(240), twipsToPixels(2880)),
                    QStringLiteral("At least one module should be selected"));
        return;
    }
    for (AOVCriteria* row : rows_) {
        if (!row->isRowEnabled())
            continue;
        const QString message = row->PostValidationMessage();
        if (message.isEmpty())
            continue;
        const QPoint at(twipsToPixels(4440), row->y() + row->height() + twipsToPixels(40));
        row->FocusValue();
        showWarning(at, message);
        return;
    }
    if (SearchDelegate)
        SearchDelegate->ProceedWithAdvancedSearch(this);
}

} // namespace rv
