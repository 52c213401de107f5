#pragma once

#include "platform/modal/ModalSeam.h"

namespace rv {

// The driver used outside tests: real Qt dialogs, pickers and processes.
class QtModalDriver : public ModalDriver {
public:
    // A box closed with Escape or its close button answers with its escape button: Cancel
    // where the box has one, OK for an OK box, No for a Yes/No box and Abort for an
    // Abort/Retry/Ignore box.
    int messageBox(const MessageBoxRequest& request) override;
    int showModal(QDialog& form, QWidget* owner) override;
    QString browseForFolder(const FolderPickerRequest& request) override;
    QString openFile(const OpenFileRequest& request) override;
    void pumpMessages() override;
    int startProgram(const ProgramStart& start) override;
};

} // namespace rv
