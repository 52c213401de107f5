/*
 * Prints a file through lp, waits for it to exit, and turns a start failure or a nonzero exit code
 * into AutomationError.
 */
#include "platform/files/PrintVerb.h"

#include "platform/automation/AutomationError.h"
#include "platform/modal/ModalSeam.h"

namespace rv {

void printWithShell(const QString& path)
{
    const int exitCode =
        StartProgram(QStringLiteral("lp"), {QStringLiteral("--"), path}, /*waitForExit=*/true);
    // The code takes -1 as the program not having started.
    if (exitCode == -1)
        throw AutomationError(ErrFileNotFound,
                              QStringLiteral("The print command \"lp\" could not be started"));
    if (exitCode != 0)
        throw AutomationError(
            ErrPermissionDenied,
            QStringLiteral("The print command \"lp\" failed with exit code %1").arg(exitCode));
}

} // namespace rv
