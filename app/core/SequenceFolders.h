#pragma once

#include <QString>
#include <QStringList>

namespace rv::app {

// The names of the sequence folders (four digits) of an application folder, in number
// order.
QStringList sequenceFolders(const QString& applicationFolder);

} // namespace rv::app
