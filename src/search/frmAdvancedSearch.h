#pragma once

#include "search/SearchDialog.h"

#include <array>

class QCheckBox;
class QPushButton;

namespace rv {

class AOVCriteria;
class ToggleAndOr;

// The commands of the advanced search dialog's toolbar, called by the buttons' keys.
class IAdvancedSearchToolBarHandler {
public:
    virtual ~IAdvancedSearchToolBarHandler() = default;
    virtual void SelectAllModules() = 0;
    virtual void ClearAllModules() = 0;
};

// The advanced search dialog: up to seven criterion rows joined by and/or toggles, and the
// modules to look in. Rows 0 to n are active, the toggles between them chosen.
class frmAdvancedSearch : public SearchDialog, public IAdvancedSearchToolBarHandler {
    Q_OBJECT
public:
    static constexpr int kRows = 7;
    static constexpr int kToggles = 6;

    explicit frmAdvancedSearch(QWidget* parent = nullptr);

    // IAdvancedSearchToolBarHandler, in slot order.
    Q_INVOKABLE void SelectAllModules() override;
    Q_INVOKABLE void ClearAllModules() override;

    void cmSearch_Click();
    void cmReset_Click();
    void cmClose_Click();
    void ToggleAndOr_OnCheck(int index);
    void ToggleAndOr_OnUncheck(int index);

    AOVCriteria* AOVCriterias(int index) const { return rows_.at(index); }
    ToggleAndOr* Toggle(int index) const { return toggles_.at(index); }
    QPushButton* cmSearch() const { return cmSearch_; }
    QPushButton* cmReset() const { return cmReset_; }
    QPushButton* cmClose() const { return cmClose_; }

private:
    std::array<AOVCriteria*, kRows> rows_{};
    std::array<ToggleAndOr*, kToggles> toggles_{};
    QWidget* modulesFrame_ = nullptr;
    QPushButton* cmSearch_ = nullptr;
    QPushButton* cmReset_ = nullptr;
    QPushButton* cmClose_ = nullptr;
};

} // namespace rv
