#include "DesktopOpen.h"

#include "platform/ModalSeam.h"

namespace rv::app {

bool openWithDesktop(const QString& path)
{
    return StartProgram(QStringLiteral("xdg-open"), {path}, false) == 0;
}

} // namespace rv::app
