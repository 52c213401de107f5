#pragma once

#include "shared/StringPickerDialog.h"

namespace rv {

// "Submit to Agency": the user picks the agency a submission is meant for; the chosen
// agency's name goes to StringReceiver.
class frmAgenciesSelect : public StringPickerDialog {
    Q_OBJECT
public:
    explicit frmAgenciesSelect(QWidget* parent = nullptr);

    QTimer* const TimerEnabled = enableTimer();

public slots:
    // Select is enabled exactly while an entry is selected.
    void TimerEnabled_Timer() { updateSelectEnabled(); }
};

} // namespace rv
