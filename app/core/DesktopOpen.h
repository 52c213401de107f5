#pragma once

#include <QString>
#include <functional>

namespace rv::app {

// Opens the file with the desktop's default program for its kind, without waiting; false
// when the opener could not be started. failed is told later, on the window's thread, when
// the opener ended without opening the file (no program for the kind, or the program
// failed), with the opener's exit status.
bool openWithDesktop(const QString& path, std::function<void(int exitStatus)> failed);
// The same, waiting for the opener: its exit status, 0 when the file was opened, -1 when
// the opener could not be started or crashed.
int openWithDesktopAndWait(const QString& path);
// What to tell the user when the opener ended with that status (-1: it could not run).
QString desktopOpenFailure(const QString& path, int exitStatus);

} // namespace rv::app
