#pragma once

#include "search/ISearchDelegate.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;

namespace rv {

class ToolBar;
class WarningTip;

// What the basic and the advanced search dialogs share: the delegate that runs their
// search, the "Modules" frame with its toolbar, the warning tip and unloading.
class SearchDialog : public QDialog {
    Q_OBJECT
public:
    ~SearchDialog() override;

    // Set by the list before the dialog is shown; dropped when the dialog is unloaded.
    ISearchDelegate* SearchDelegate = nullptr;

    // Closes the dialog and drops the delegate.
    void Unload();

    // Runs the dialog's own toolbar command named key; failures are ignored.
    void toolModules_ButtonClick(const QString& key);

    // Modules 1 to 5, as in ModuleFolderNames.
    QCheckBox* chkModule(int index) const { return chkModule_.at(index); }
    ToolBar* toolModules() const { return toolModules_; }
    WarningTip* WarningToolTip() const { return WarningToolTip_; }

public slots:
    // Escape and the window's close button unload the dialog like Cancel.
    void reject() override;

protected:
    explicit SearchDialog(QWidget* parent);

    QGroupBox* createModules();
    bool anyModuleChecked() const;
    // Shows "Search currently is impossible:" with the reason in the warning tip, beside
    // the field it is about.
    void showWarning(const QWidget& field, const QString& reason);

    std::array<QCheckBox*, 6> chkModule_{};
    ToolBar* toolModules_ = nullptr;

private:
    QObject* ToolbarHandler() { return this; }

    WarningTip* WarningToolTip_ = nullptr;
    bool unloaded_ = false;
};

} // namespace rv
