/*
 * Lists the subfolders of an application folder whose names are sequence numbers.
 */
#include "SequenceFolders.h"

#include "submission/SequenceLocation.h"

#include <QDir>

namespace rv::app {

QStringList sequenceFolders(const QString& applicationFolder)
{
    QStringList sequences;
    const QStringList names =
        QDir(applicationFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names)
        if (isSequenceNumber(name))
            sequences << name;
    return sequences;
}

} // namespace rv::app
