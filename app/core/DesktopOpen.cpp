/*
 * Hands files to the desktop's opener, either watched in the background or waited for, and words
 * the message shown when the opener failed.
 */
#include "DesktopOpen.h"

#include "platform/modal/ModalSeam.h"

#include <QCoreApplication>
#include <QDir>

namespace rv::app {

namespace {

// The single opener used by every call here and named in the failure text.
const QString Opener = QStringLiteral("xdg-open");

} // namespace

// True only when StartWatchedProgram returns 0, that is, when the opener started; its exit status
// arrives later through the lambda.
bool openWithDesktop(const QString& path, std::function<void(int exitStatus)> failed)
{
    // The opener may stay until the program it started ends, so its status comes later.
    return StartWatchedProgram(Opener, {path}, [failed = std::move(failed)](int status) {
               // Status 0 means the file was opened, so only a nonzero status reaches failed, and
               // only when a callback was given.
               if (status != 0 && failed)
                   failed(status);
           }) == 0;
}

int openWithDesktopAndWait(const QString& path)
{
    // true makes the call wait, so the result is the opener's exit status.
    return StartProgram(Opener, {path}, true);
}

QString desktopOpenFailure(const QString& path, int exitStatus)
{
    const QString shown = QDir::toNativeSeparators(path);
    // A negative status means the opener could not run at all; any other status is reported with
    // its number.
    if (exitStatus < 0)
        return QCoreApplication::translate("DesktopOpen",
                                           "Nothing could open %1: the desktop's opener (%2) "
                                           "could not be run.")
            .arg(shown, Opener);
    return QCoreApplication::translate("DesktopOpen",
                                       "Nothing could open %1: the desktop's opener (%2) ended "
                                       "with status %3, so there may be no program for this "
                                       "kind of file.")
        .arg(shown, Opener)
        .arg(exitStatus);
}

} // namespace rv::app
