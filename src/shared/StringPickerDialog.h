#pragma once

#include "IStringReceiverDelegate.h"

#include <QDialog>
#include <QPointer>

class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace rv {

// A modal picker: a one-column list, Select and Cancel. Select hands the chosen row's tag
// to StringReceiver once and closes; Cancel and the window frame send nothing. Select is
// enabled by a 20 ms poll exactly while a row is selected.
class StringPickerDialog : public QDialog {
    Q_OBJECT
public:
    StringPickerDialog(const QString& objectName, const QString& caption,
                       const QString& columnHeader, QWidget* parent);

    // Adds a row showing text and handing back tag when chosen.
    void addEntry(const QString& text, const QString& tag);

    QPointer<IStringReceiverDelegate> StringReceiver;
    QTreeWidget* theList;
    QPushButton* cmOk;
    QPushButton* cmCancel;

public slots:
    void cmOk_Click();
    void cmCancel_Click();

protected:
    // The poll that enables Select.
    QTimer* enableTimer() const { return enableTimer_; }
    void updateSelectEnabled();
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QTimer* enableTimer_;
};

} // namespace rv
