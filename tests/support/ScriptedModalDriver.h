#pragma once

#include "platform/modal/ModalSeam.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <deque>
#include <functional>
#include <vector>

namespace rv {

// A form that was shown modally, as the scripted driver saw it.
struct ShownForm {
    QString className; // the C++ class, with its namespace ("rv::frmFavorites")
    QString objectName;
    QString windowTitle;
    QWidget* owner = nullptr;
};

// Answers every modal wait of a test from a script, in order, and records what was shown.
// Installs itself on construction and puts the driver that was in force back on
// destruction. Nothing real is started (program starts are only recorded) unless
// startProgramsForReal() was called.
//
// A wait the script has no answer for fails the test (naming what was shown) and gets the
// safe answer: Cancel for boxes with Cancel, No for Yes/No, Abort for Abort/Retry/Ignore,
// OK for OK; an empty folder or file; a rejected form. Answers left over at destruction
// also fail the test, unless allowUnusedAnswers() was called.
class ScriptedModalDriver : public ModalDriver {
public:
    using FormAction = std::function<void(QDialog&)>;

    ScriptedModalDriver();
    ~ScriptedModalDriver() override;
    ScriptedModalDriver(const ScriptedModalDriver&) = delete;
    ScriptedModalDriver& operator=(const ScriptedModalDriver&) = delete;

    // The next message box gets this result; it must be one of the box's buttons. With
    // expectedText, a box whose text does not contain it fails the test and gets the safe
    // answer.
    ScriptedModalDriver& answerMessageBox(int result, const QString& expectedText = {});
    ScriptedModalDriver& answerFolder(const QString& folder);
    ScriptedModalDriver& answerOpenFile(const QString& path);
    // The next form shown modally really is shown; the action runs once inside its modal
    // loop (to set fields, click buttons). When the form is still open after the action,
    // its loop keeps running until the form closes itself; after the watchdog time it is
    // rejected and the test fails. With expectedForm (class name with or without its
    // namespace, or object name) another form fails the test and is rejected unshown.
    ScriptedModalDriver& onModal(FormAction action, const QString& expectedForm = {});
    // Runs at the next message pump that finds no earlier action waiting, before pending
    // events are handled (one action per pump).
    ScriptedModalDriver& onPump(std::function<void()> action);
    // Exit code of the next program start that waits or is watched (0 when none is
    // queued); a watched start is told it at a later message pump.
    ScriptedModalDriver& programExitCode(int code);
    ScriptedModalDriver& allowUnusedAnswers();
    // Program starts are still recorded, and run as the real driver runs them.
    ScriptedModalDriver& startProgramsForReal();
    ScriptedModalDriver& setWatchdog(std::chrono::milliseconds limit);

    const std::vector<MessageBoxRequest>& messageBoxes() const { return messageBoxes_; }
    QStringList messageBoxTexts() const;
    const std::vector<ShownForm>& modalForms() const { return modalForms_; }
    const std::vector<FolderPickerRequest>& folderRequests() const { return folderRequests_; }
    const std::vector<OpenFileRequest>& openFileRequests() const { return openFileRequests_; }
    const std::vector<ProgramStart>& programStarts() const { return programStarts_; }
    int pumpCount() const { return pumpCount_; }

    int messageBox(const MessageBoxRequest& request) override;
    int showModal(QDialog& form, QWidget* owner) override;
    QString browseForFolder(const FolderPickerRequest& request) override;
    QString openFile(const OpenFileRequest& request) override;
    void pumpMessages() override;
    int startProgram(const ProgramStart& start) override;

private:
    struct ModalStep {
        FormAction action;
        QString expectedForm;
    };

    ModalDriver* previous_;
    bool allowUnused_ = false;
    bool realPrograms_ = false;
    std::chrono::milliseconds watchdog_{20000};

    struct BoxAnswer {
        int result;
        QString expectedText;
    };

    std::deque<BoxAnswer> messageBoxAnswers_;
    std::deque<QString> folderAnswers_;
    std::deque<QString> openFileAnswers_;
    std::deque<ModalStep> modalSteps_;
    std::deque<std::function<void()>> pumpActions_;
    std::deque<int> exitCodes_;

    std::vector<MessageBoxRequest> messageBoxes_;
    std::vector<ShownForm> modalForms_;
    std::vector<FolderPickerRequest> folderRequests_;
    std::vector<OpenFileRequest> openFileRequests_;
    std::vector<ProgramStart> programStarts_;
    int pumpCount_ = 0;
};

} // namespace rv
