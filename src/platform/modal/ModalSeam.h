#pragma once

#include "platform/automation/Environment.h"

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

namespace rv {

// Message box flags and results, with the original values.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};
enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

struct MessageBoxRequest {
    QString text;
    QString title;
    int style = vbOKOnly; // buttons | icon | default button
    QWidget* owner = nullptr;
};

struct FolderPickerRequest {
    QWidget* owner = nullptr;
    QString title;
    int flags = 1; // 1: file-system folders only
};

struct OpenFileRequest {
    QWidget* owner = nullptr;
    QString initialFolder;
    QString filterDescription; // "eCTD backbones"
    QString filterPattern;     // "index.xml"
    QString title;             // empty: the platform's default title
};

struct ProgramStart {
    QString program; // a path or a name looked up on PATH; never a shell
    QStringList arguments;
    bool waitForExit = false;
    // Without waiting: told the exit code (-1 after a crash) on the window's thread once the
    // program has ended; never told when it could not start.
    std::function<void(int exitCode)> onExit;
};

// Every modal wait and every outside program goes through the driver in force, so tests
// can answer them in order and see what was shown. The default driver uses real Qt
// dialogs and processes.
class ModalDriver {
public:
    virtual ~ModalDriver() = default;
    // Returns one of MsgBoxResult; a box closed without a button gives vbCancel for boxes
    // that have Cancel, else the result of the box's escape button.
    virtual int messageBox(const MessageBoxRequest& request) = 0;
    // Shows the form modally over its owner and returns when it is hidden; the form's
    // QDialog result code.
    virtual int showModal(QDialog& form, QWidget* owner) = 0;
    // The chosen folder, or empty when cancelled.
    virtual QString browseForFolder(const FolderPickerRequest& request) = 0;
    // The chosen file's full path, or empty when cancelled.
    virtual QString openFile(const OpenFileRequest& request) = 0;
    // Handles pending window messages (timers, clicks, repaints).
    virtual void pumpMessages() = 0;
    // Starts a program with an argument list. Without waiting: 0 when it started, -1 when
    // it could not. Waiting: its exit code, or -1 when it could not start or crashed.
    virtual int startProgram(const ProgramStart& start) = 0;
};

// The result of a box with these style flags closed by Escape or its close button: Cancel
// where it has one, OK for an OK box, No for a Yes/No box, Abort for Abort/Retry/Ignore.
int messageBoxEscapeResult(int style);
// Whether a box with these style flags has the button that gives the result.
bool messageBoxHasResult(int style, int result);

// The driver in force. setModalDriver(nullptr) restores the real one; the caller keeps
// ownership of what it installs.
ModalDriver& modalDriver();
void setModalDriver(ModalDriver* driver);

// Conveniences over the driver in force.
int MsgBox(const QString& text, int style = vbOKOnly, const QString& title = applicationTitle(),
           QWidget* owner = nullptr);
int ShowModal(QDialog& form, QWidget* owner);
void DoEvents();
QString BrowseForFolder(QWidget* owner, const QString& title, int flags = 1);
QString BrowseForFile(const OpenFileRequest& request);
int StartProgram(const QString& program, const QStringList& arguments, bool waitForExit = false);
// Starts a program without waiting; 0 when it started (onExit is told how it ended), -1
// when it could not.
int StartWatchedProgram(const QString& program, const QStringList& arguments,
                        std::function<void(int exitCode)> onExit);

} // namespace rv
