#pragma once

#include "shared/StringPickerDialog.h"

namespace rv {

// "Browse for submission": the user picks one submission from a list; the chosen row's tag
// goes to StringReceiver.
class frmApplicationSelect : public StringPickerDialog {
    Q_OBJECT
public:
    explicit frmApplicationSelect(QWidget* parent = nullptr);

    QTimer* const TimerEnable = enableTimer();

public slots:
    // Select is enabled exactly while a row is selected.
    void TimerEnable_Timer() { updateSelectEnabled(); }
    // A double click on a row selects like the button.
    void theList_DblClick() { cmOk_Click(); }
};

} // namespace rv
