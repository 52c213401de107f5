/*
 * Routes every message box, modal form, picker, event pump and program start through one driver:
 * the one installed with setModalDriver, or else a QtModalDriver made on first use and kept for
 * the life of the program. The free functions only pack their arguments into request structs and
 * forward them, so a test driver sees exactly what a caller asked for.
 */
#include "platform/modal/ModalSeam.h"

#include "platform/modal/QtModalDriver.h"

namespace rv {

namespace {

QtModalDriver& realDriver()
{
    static QtModalDriver driver;
    return driver;
}

// Returns a reference to the pointer itself, so setModalDriver assigns through it; null means the
// real driver is in force.
ModalDriver*& driverInForce()
{
    static ModalDriver* driver = nullptr;
    return driver;
}

} // namespace

int messageBoxEscapeResult(int style)
{
    // Only the low three bits pick the button set, so icon and default-button bits are ignored:
    // 0x23 (vbQuestion | vbYesNoCancel) masks to 3 and gives vbCancel.
    switch (style & 7) {
    case vbAbortRetryIgnore:
        return vbAbort;
    case vbYesNo:
        return vbNo;
    case vbOKOnly:
        return vbOK;
    default:
        return vbCancel;
    }
}

bool messageBoxHasResult(int style, int result)
{
    switch (style & 7) {
    case vbOKOnly:
        return result == vbOK;
    case vbOKCancel:
        return result == vbOK || result == vbCancel;
    case vbAbortRetryIgnore:
        return result == vbAbort || result == vbRetry || result == vbIgnore;
    case vbYesNoCancel:
        return result == vbYes || result == vbNo || result == vbCancel;
    case vbYesNo:
        return result == vbYes || result == vbNo;
    case vbRetryCancel:
        return result == vbRetry || result == vbCancel;
    // Set values 6 and 7 name no button set, so no result counts as present for them.
    default:
        return false;
    }
}

ModalDriver& modalDriver()
{
    ModalDriver* driver = driverInForce();
    return driver ? *driver : realDriver();
}

void setModalDriver(ModalDriver* driver)
{
    driverInForce() = driver;
}

int MsgBox(const QString& text, int style, const QString& title, QWidget* owner)
{
    return modalDriver().messageBox(MessageBoxRequest{text, title, style, owner});
}

int ShowModal(QDialog& form, QWidget* owner)
{
    return modalDriver().showModal(form, owner);
}

void DoEvents()
{
    modalDriver().pumpMessages();
}

QString BrowseForFolder(QWidget* owner, const QString& title, int flags)
{
    return modalDriver().browseForFolder(FolderPickerRequest{owner, title, flags});
}

QString BrowseForFile(const OpenFileRequest& request)
{
    return modalDriver().openFile(request);
}

int StartProgram(const QString& program, const QStringList& arguments, bool waitForExit)
{
    return modalDriver().startProgram(ProgramStart{program, arguments, waitForExit, {}});
}

int StartWatchedProgram(const QString& program, const QStringList& arguments,
                        std::function<void(int exitCode)> onExit)
{
    return modalDriver().startProgram(ProgramStart{program, arguments, false, std::move(onExit)});
}

} // namespace rv
