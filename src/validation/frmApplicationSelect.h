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
};

} // namespace rv
