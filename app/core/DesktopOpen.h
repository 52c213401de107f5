#pragma once

#include <QString>

namespace rv::app {

// Opens the file with the desktop's default program for its kind, without waiting; false
// when the opener could not be started.
bool openWithDesktop(const QString& path);

} // namespace rv::app
