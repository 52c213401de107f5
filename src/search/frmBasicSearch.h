#pragma once

#include "search/SearchDialog.h"

#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace rv {

// The commands of the basic search dialog's toolbar, called by the buttons' keys.
class IBasicSearchToolBarHandler {
public:
    virtual ~IBasicSearchToolBarHandler() = default;
    virtual void SelectAllModules() = 0;
    virtual void ClearAllModules() = 0;
    virtual void SelectAllDocumentStatuses() = 0;
    virtual void ClearAllDocumentStatuses() = 0;
    virtual void SelectAllSubmissionTypes() = 0;
    virtual void ClearAllSubmissionTypes() = 0;
};

// The basic search dialog: a phrase, the modules and submission types to look in, and
// whether to look in titles, contents or both. It checks its input and hands the search
// to its delegate (the list that showed it).
class frmBasicSearch : public SearchDialog, public IBasicSearchToolBarHandler {
    Q_OBJECT
public:
    explicit frmBasicSearch(QWidget* parent = nullptr);

    // IBasicSearchToolBarHandler, in slot order.
    Q_INVOKABLE void SelectAllModules() override;
    Q_INVOKABLE void ClearAllModules() override;
    Q_INVOKABLE void SelectAllDocumentStatuses() override;
    Q_INVOKABLE void ClearAllDocumentStatuses() override;
    Q_INVOKABLE void SelectAllSubmissionTypes() override;
    Q_INVOKABLE void ClearAllSubmissionTypes() override;

    void cmSearch_Click();
    void cmReset_Click();
    void cmCancel_Click();
    void cmAdvancedSearch_Click();

    QLineEdit* txtPattern() const { return txtPattern_; }
    // 1 Original, 2 Supplement, 3 Amendment; each carries its bit value as "Tag".
    QCheckBox* chkSubmissionType(int index) const { return chkSubmissionType_.at(index); }
    QCheckBox* chkMetadata() const { return chkMetadata_; }
    QCheckBox* chkContent() const { return chkContent_; }
    QPushButton* cmSearch() const { return cmSearch_; }
    QPushButton* cmReset() const { return cmReset_; }
    QPushButton* cmCancel() const { return cmCancel_; }
    QPushButton* cmAdvancedSearch() const { return cmAdvancedSearch_; }

private:
    // Warns beside the field the reason is about and puts the focus into the search text.
    void warn(const QWidget& field, const QString& reason);
    void setModules(bool checked);

    QLineEdit* txtPattern_ = nullptr;
    QWidget* modulesFrame_ = nullptr;
    QWidget* regionFrame_ = nullptr;
    std::array<QCheckBox*, 4> chkSubmissionType_{};
    QCheckBox* chkMetadata_ = nullptr;
    QCheckBox* chkContent_ = nullptr;
    QPushButton* cmSearch_ = nullptr;
    QPushButton* cmReset_ = nullptr;
    QPushButton* cmCancel_ = nullptr;
    QPushButton* cmAdvancedSearch_ = nullptr;
};

} // namespace rv
