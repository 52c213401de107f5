#pragma once

#include "search/ISearchDelegate.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QPushButton;

namespace rv {

class AOVCriteria;
class ToggleAndOr;
class ToolBar;
class WarningTip;

// The commands of the advanced search dialog's toolbar, called by the buttons' keys.
class IAdvancedSearchToolBarHandler {
public:
    virtual ~IAdvancedSearchToolBarHandler() = default;
    virtual void SelectAllModules() = 0;
    virtual void ClearAllModules() = 0;
};

// The advanced search dialog: up to seven criterion rows joined by and/or toggles, and the
// modules to look in. Rows 0 to n are active, the toggles between them chosen.
class frmAdvancedSearch : public QDialog, public IAdvancedSearchToolBarHandler {
    Q_OBJECT
public:
    static constexpr int kRows = 7;
    static constexpr int kToggles = 6;

    explicit frmAdvancedSearch(QWidget* parent = nullptr);
    ~frmAdvancedSearch() override;

    // Set by the list before the dialog is shown; dropped when the dialog is unloaded.
    ISearchDelegate* SearchDelegate = nullptr;

    // IAdvancedSearchToolBarHandler, in slot order.
    Q_INVOKABLE void SelectAllModules() override;
    Q_INVOKABLE void ClearAllModules() override;

    // Closes the dialog and drops the delegate.
    void Unload();

    void cmSearch_Click();
    void cmReset_Click();
    void cmClose_Click();
    void toolModules_ButtonClick(const QString& key);
    void ToggleAndOr_OnCheck(int index);
    void ToggleAndOr_OnUncheck(int index);

    AOVCriteria* AOVCriterias(int index) const { return rows_.at(index); }
    ToggleAndOr* Toggle(int index) const { return toggles_.at(index); }
    QCheckBox* chkModule(int index) const { return chkModule_.at(index); }
    ToolBar* toolModules() const { return toolModules_; }
    QPushButton* cmSearch() const { return cmSearch_; }
    QPushButton* cmReset() const { return cmReset_; }
    QPushButton* cmClose() const { return cmClose_; }
    WarningTip* WarningToolTip() const { return WarningToolTip_; }

public slots:
    // Escape and the window's close button unload the dialog like Cancel.
    void reject() override;

private:
    QObject* ToolbarHandler() { return this; }

    std::array<AOVCriteria*, kRows> rows_{};
    std::array<ToggleAndOr*, kToggles> toggles_{};
    std::array<QCheckBox*, 6> chkModule_{};
    ToolBar* toolModules_ = nullptr;
    QPushButton* cmSearch_ = nullptr;
    QPushButton* cmReset_ = nullptr;
    QPushButton* cmClose_ = nullptr;
    WarningTip* WarningToolTip_ = nullptr;
    bool unloaded_ = false;
};

} // namespace rv
