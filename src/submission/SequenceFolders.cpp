/*
 * Picks an application folder's sequence folders: subfolders whose names are exactly four ASCII
 * digits, in name order.
 */
#include "SequenceFolders.h"

#include <QDir>

namespace rv {

bool isSequenceNumber(const QString& name)
{
    if (name.size() != 4)
        return false;
    for (QChar c : name)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QStringList sequenceFolders(const QString& applicationFolder)
{
    QStringList sequences;
    // With every kept name four digits long, name order is number order; a folder that does not
    // exist gives an empty list.
    const QStringList names =
        QDir(applicationFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names)
        if (isSequenceNumber(name))
            sequences << name;
    return sequences;
}

} // namespace rv
