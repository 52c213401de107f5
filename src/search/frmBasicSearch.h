#pragma once

#include "search/ISearchDelegate.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace rv {

class ToolBar;
class WarningTip;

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
class frmBasicSearch : public QDialog, public IBasicSearchToolBarHandler {
    Q_OBJECT
public:
    explicit frmBasicSearch(QWidget* parent = nullptr);
    ~frmBasicSearch() override;

    // Set by the list before the dialog is shown; dropped when the dialog is unloaded.
    ISearchDelegate* SearchDelegate = nullptr;

    // IBasicSearchToolBarHandler, in slot order.
    Q_INVOKABLE void SelectAllModules() override;
    Q_INVOKABLE void ClearAllModules() override;
    Q_INVOKABLE void SelectAllDocumentStatuses() override;
    Q_INVOKABLE void ClearAllDocumentStatuses() override;
    Q_INVOKABLE void SelectAllSubmissionTypes() override;
    Q_INVOKABLE void ClearAllSubmissionTypes() override;

    // Closes the dialog and drops the delegate.
    void Unload();

    void cmSearch_Click();
    void cmReset_Click();
    void cmCancel_Click();
    void cmAdvancedSearch_Click();
    void toolModules_ButtonClick(const QString& key);

    QLineEdit* txtPattern() const { return txtPattern_; }
    // Modules 1 to 5, as in ModuleFolderNames.
    QCheckBox* chkModule(int index) const { return chkModule_.at(index); }
    // 1 Original, 2 Supplement, 3 Amendment; each carries its bit value as "Tag".
    QCheckBox* chkSubmissionType(int index) const { return chkSubmissionType_.at(index); }
    QCheckBox* chkMetadata() const { return chkMetadata_; }
    QCheckBox* chkContent() const { return chkContent_; }
    ToolBar* toolModules() const { return toolModules_; }
    QPushButton* cmSearch() const { return cmSearch_; }
    QPushButton* cmReset() const { return cmReset_; }
    QPushButton* cmCancel() const { return cmCancel_; }
    QPushButton* cmAdvancedSearch() const { return cmAdvancedSearch_; }
    WarningTip* WarningToolTip() const { return WarningToolTip_; }

public slots:
    // Escape and the window's close button unload the dialog like Cancel.
    void reject() override;

private:
    QObject* ToolbarHandler() { return this; }
    void warn(int leftTwips, int topTwips, const QString& reason);
    void setModules(bool checked);

    QLineEdit* txtPattern_ = nullptr;
    std::array<QCheckBox*, 6> chkModule_{};
    std::array<QCheckBox*, 4> chkSubmissionType_{};
    QCheckBox* chkMetadata_ = nullptr;
    QCheckBox* chkContent_ = nullptr;
    ToolBar* toolModules_ = nullptr;
    QPushButton* cmSearch_ = nullptr;
    QPushButton* cmReset_ = nullptr;
    QPushButton* cmCancel_ = nullptr;
    QPushButton* cmAdvancedSearch_ = nullptr;
    WarningTip* WarningToolTip_ = nullptr;
    bool unloaded_ = false;
};

} // namespace rv
