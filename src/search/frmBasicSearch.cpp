/*
 * Builds the basic search dialog: a search string, the Modules frame, three submission type boxes,
 * two region boxes, and Search, Reset, Cancel and Advanced Search buttons. The toolbar's Select
 * All and Clear All set modules, regions and submission types together and return focus to the
 * search string. Search checks, in order, that the string is not blank, a module is chosen and a
 * region is chosen. It shows the first failure in the warning tip; only when all three pass does
 * it hand the dialog to the delegate. Advanced Search only tells the delegate and leaves this
 * dialog open.
 */
#include "frmBasicSearch.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/HandlerBoundary.h"
#include "search/SearchModulesFrame.h"
#include "shared/DebugTrace.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rv {

frmBasicSearch::frmBasicSearch(QWidget* parent) : SearchDialog(parent)
{
    setObjectName(QStringLiteral("frmBasicSearch"));
    setWindowTitle(QStringLiteral("Search"));
    // 6720 twips is (6720 + 7) / 15 = 448 pixels wide; 3945 twips is 263 high.
    resize(twipsToPixels(6720), twipsToPixels(3945));

    auto* patternFrame = new QGroupBox(QStringLiteral("Search String"), this);
    auto* patternLayout = new QVBoxLayout(patternFrame);
    txtPattern_ = new QLineEdit(patternFrame);
    txtPattern_->setObjectName(QStringLiteral("txtPattern"));
    patternLayout->addWidget(txtPattern_);

    QGroupBox* modulesFrame = createModules();
    // Kept so cmSearch_Click can place the modules warning beside the whole frame.
    modulesFrame_ = modulesFrame;

    auto* typeFrame = new QGroupBox(QStringLiteral("Submission Type"), this);
    auto* typeLayout = new QVBoxLayout(typeFrame);
    const char* const typeCaptions[] = {"Original", "Supplement", "Amendment"};
    const char* const typeTags[] = {"1", "2", "4"};
    // Positions 1 to 3; index 0 of chkSubmissionType_ stays empty, as with chkModule_.
    for (int i = 1; i <= 3; ++i) {
        chkSubmissionType_[i] = new QCheckBox(QString::fromLatin1(typeCaptions[i - 1]), typeFrame);
        chkSubmissionType_[i]->setObjectName(QStringLiteral("chkSubmissionType(%1)").arg(i));
        // A dynamic property holding the tag as text, readable from the box with property("Tag").
        chkSubmissionType_[i]->setProperty("Tag", QString::fromLatin1(typeTags[i - 1]));
        typeLayout->addWidget(chkSubmissionType_[i]);
    }

    auto* regionFrame = new QGroupBox(QStringLiteral("Search Region"), this);
    regionFrame_ = regionFrame;
    auto* regionLayout = new QVBoxLayout(regionFrame);
    chkMetadata_ = new QCheckBox(QStringLiteral("Titles"), regionFrame);
    chkMetadata_->setObjectName(QStringLiteral("chkMetadata"));
    chkContent_ = new QCheckBox(QStringLiteral("Content"), regionFrame);
    chkContent_->setObjectName(QStringLiteral("chkContent"));
    regionLayout->addWidget(chkMetadata_);
    regionLayout->addWidget(chkContent_);

    cmSearch_ = new QPushButton(QStringLiteral("&Search"), this);
    cmSearch_->setObjectName(QStringLiteral("cmSearch"));
    cmSearch_->setDefault(true);
    cmReset_ = new QPushButton(QStringLiteral("&Reset"), this);
    cmReset_->setObjectName(QStringLiteral("cmReset"));
    cmCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmCancel_->setObjectName(QStringLiteral("cmCancel"));
    cmAdvancedSearch_ = new QPushButton(QStringLiteral("&Advanced Search"), this);
    cmAdvancedSearch_->setObjectName(QStringLiteral("cmAdvancedSearch"));
    connectHandler(cmSearch_, &QPushButton::clicked, this, &frmBasicSearch::cmSearch_Click);
    connectHandler(cmReset_, &QPushButton::clicked, this, &frmBasicSearch::cmReset_Click);
    connectHandler(cmCancel_, &QPushButton::clicked, this, &frmBasicSearch::cmCancel_Click);
    connectHandler(cmAdvancedSearch_, &QPushButton::clicked, this,
                   &frmBasicSearch::cmAdvancedSearch_Click);

    auto* side = new QVBoxLayout;
    side->addWidget(typeFrame);
    side->addWidget(regionFrame);
    auto* middle = new QHBoxLayout;
    middle->addWidget(modulesFrame, 1);
    middle->addLayout(side);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmSearch_);
    buttons->addWidget(cmReset_);
    buttons->addWidget(cmCancel_);
    buttons->addStretch();
    buttons->addWidget(cmAdvancedSearch_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(patternFrame);
    layout->addLayout(middle);
    layout->addLayout(buttons);

    cmReset_Click();
    DebugTrace(objectName() + QStringLiteral(" was loaded"));
}

void frmBasicSearch::setModules(bool checked)
{
    for (int i = 1; i <= 5; ++i)
        chkModule_[i]->setChecked(checked);
    // The region boxes follow the module toolbar too, so Clear All also unchecks Titles and
    // Content.
    chkContent_->setChecked(checked);
    chkMetadata_->setChecked(checked);
}

void frmBasicSearch::SelectAllModules()
{
    // Each step is wrapped on its own, and focus returns to the search string last.
    resumeNext([&] { setModules(true); });
    resumeNext([&] { SelectAllSubmissionTypes(); });
    resumeNext([&] { txtPattern_->setFocus(); });
}

void frmBasicSearch::ClearAllModules()
{
    resumeNext([&] { setModules(false); });
    resumeNext([&] { ClearAllSubmissionTypes(); });
    resumeNext([&] { txtPattern_->setFocus(); });
}

void frmBasicSearch::SelectAllDocumentStatuses()
{
    // The dialog has no status boxes.
}

void frmBasicSearch::ClearAllDocumentStatuses()
{
    // With no status boxes, clearing statuses only returns focus.
    resumeNext([&] { txtPattern_->setFocus(); });
}

void frmBasicSearch::SelectAllSubmissionTypes()
{
    for (int i = 1; i <= 3; ++i)
        chkSubmissionType_[i]->setChecked(true);
}

void frmBasicSearch::ClearAllSubmissionTypes()
{
    for (int i = 1; i <= 3; ++i)
        chkSubmissionType_[i]->setChecked(false);
}

void frmBasicSearch::warn(const QWidget& field, const QString& reason)
{
    showWarning(field, reason);
    // Focus returns to the search string whatever field the warning sits beside.
    txtPattern_->setFocus();
}

void frmBasicSearch::cmSearch_Click()
{
    // Trimmed first, so a string of only spaces counts as empty and warns.
    if (txtPattern_->text().trimmed().isEmpty()) {
        warn(*txtPattern_, QStringLiteral("Search String should be specified"));
        return;
    }
    if (!anyModuleChecked()) {
        // The warning sits beside the whole frame, not one box.
        warn(*modulesFrame_, QStringLiteral("At least one module should be selected"));
        return;
    }
    if (!chkContent_->isChecked() && !chkMetadata_->isChecked()) {
        warn(*regionFrame_, QStringLiteral("At least one region should be selected"));
        return;
    }
    // Without a delegate a valid search does nothing.
    if (SearchDelegate)
        SearchDelegate->ProceedWithBasicSearch(this);
}

void frmBasicSearch::cmReset_Click()
{
    // SelectAllModules already checks both regions and every submission type; the two region lines
    // after it set them again.
    resumeNext([&] { ClearAllDocumentStatuses(); });
    resumeNext([&] { SelectAllModules(); });
    resumeNext([&] { chkMetadata_->setChecked(true); });
    resumeNext([&] { chkContent_->setChecked(true); });
    resumeNext([&] { txtPattern_->clear(); });
    // Focus is set last, so the cleared string is ready for typing.
    resumeNext([&] { txtPattern_->setFocus(); });
}

void frmBasicSearch::cmCancel_Click()
{
    Unload();
}

void frmBasicSearch::cmAdvancedSearch_Click()
{
    // Without a delegate the button does nothing.
    if (SearchDelegate)
        SearchDelegate->AdvancedSearchRequired();
}

} // namespace rv
