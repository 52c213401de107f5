#pragma once

#include <QString>
#include <QStringList>

namespace rv {

// A sequence folder's name: exactly four decimal digits.
bool isSequenceNumber(const QString& name);

// The names of the sequence folders (four digits) of an application folder, in number
// order.
QStringList sequenceFolders(const QString& applicationFolder);

} // namespace rv
