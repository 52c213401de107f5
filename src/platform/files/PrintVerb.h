#pragma once

#include <QString>

namespace rv {

// The desktop's "Print" verb: hands a local file to the print spooler ("lp -- FILE"),
// started with an argument list and waited for. Raises AutomationError when the spooler
// cannot be started or refuses the file.
void printWithShell(const QString& path);

} // namespace rv
