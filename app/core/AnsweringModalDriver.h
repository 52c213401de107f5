#pragma once

#include "platform/ModalSeam.h"

namespace rv::app {

// Answers the validator's two questions without a window: whether to validate every
// sequence (the given answer) and whether to view the log (No). Every other box gets its
// escape answer, forms are not shown and no program is started. Installs itself and puts
// back the driver that was in force when it goes. Boxes that only tell something (an OK
// button alone) are kept for the caller to print, since nobody sees them.
class AnsweringModalDriver : public ModalDriver {
public:
    explicit AnsweringModalDriver(bool validateAll);
    ~AnsweringModalDriver() override;
    AnsweringModalDriver(const AnsweringModalDriver&) = delete;
    AnsweringModalDriver& operator=(const AnsweringModalDriver&) = delete;

    int messageBox(const MessageBoxRequest& request) override;
    int showModal(QDialog& form, QWidget* owner) override;
    QString browseForFolder(const FolderPickerRequest& request) override;
    QString openFile(const OpenFileRequest& request) override;
    void pumpMessages() override;
    int startProgram(const ProgramStart& start) override;

    const QStringList& notices() const { return notices_; }

private:
    ModalDriver* previous_;
    bool validateAll_;
    QStringList notices_;
};

} // namespace rv::app
