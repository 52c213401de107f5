/*
 * Splits a backbone path at its last slashes into sequence folder, number, application folder and
 * name. fromBackbone also makes the path absolute and builds the ConfinedFiles for the chosen
 * confinement folder.
 */
#include "SequenceLocation.h"

#include "DocumentPaths.h"
#include "SequenceFolders.h"

#include <QDir>
#include <QFileInfo>

namespace rv {

namespace {

QString parentOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

QString lastComponent(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

SequenceLocation SequenceLocation::fromBackbone(const QString& path)
{
    const QString given = normalizePath(path);
    SequenceLocation location =
        namedBy(given.isEmpty() ? given : QDir::cleanPath(QFileInfo(given).absoluteFilePath()));
    location.confinementFolder =
        location.applicationFolder.isEmpty() ? location.sequenceFolder : location.applicationFolder;
    location.files = std::make_shared<const ConfinedFiles>(location.confinementFolder);
    return location;
}

SequenceLocation SequenceLocation::namedBy(const QString& path)
{
    SequenceLocation location;
    location.backbonePath = normalizePath(path);
    location.sequenceFolder = parentOf(location.backbonePath);
    location.sequenceNumber = lastComponent(location.sequenceFolder);
    location.applicationFolder = parentOf(location.sequenceFolder);
    location.applicationName = lastComponent(location.applicationFolder);
    return location;
}

bool SequenceLocation::inSequenceFolder() const
{
    // A sequence folder at the root has the root above it, whose path is empty.
    return sequenceFolder.contains(u'/') && isSequenceNumber(sequenceNumber);
}

QString SequenceLocation::relative(const QString& path) const
{
    const QString base = parentOf(applicationFolder) + u'/';
    // e.g. application folder "/s/app" gives base "/s/", and "/s/app/0001/x.pdf" becomes
    // "app/0001/x.pdf".
    if (!applicationName.isEmpty() && path.startsWith(base + applicationName))
        return path.mid(base.size());
    // Elsewhere the first occurrence of the name starts the result; an empty name, or a path
    // without it, comes back whole.
    const qsizetype at = applicationName.isEmpty() ? -1 : path.indexOf(applicationName);
    return at < 0 ? path : path.mid(at);
}

} // namespace rv
