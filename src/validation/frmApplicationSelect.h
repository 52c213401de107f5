#pragma once

#include "shared/IStringReceiverDelegate.h"

#include <QDialog>
#include <QPointer>

class QPushButton;
class QTimer;
class QTreeWidget;

namespace rv {

// "Browse for submission": the user picks one submission from a list. The chosen row's tag
// goes to StringReceiver; Cancel and the window frame send nothing.
class frmApplicationSelect : public QDialog {
    Q_OBJECT
public:
    explicit frmApplicationSelect(QWidget* parent = nullptr);

    // Adds a row showing text and handing back tag when chosen.
    void addEntry(const QString& text, const QString& tag);

    QPointer<IStringReceiverDelegate> StringReceiver;
    QTreeWidget* theList;
    QPushButton* cmOk;
    QPushButton* cmCancel;
    QTimer* TimerEnable;

public slots:
    void cmOk_Click();
    void cmCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void TimerEnable_Timer();
};

} // namespace rv
