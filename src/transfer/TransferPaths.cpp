/*
 * Tells a web root from a local one, and words the message given when a local source folder and a
 * download destination overlap by their real paths.
 */
#include "TransferPaths.h"

#include "platform/files/RealPath.h"

namespace rv {

bool isWebAddress(const QString& path)
{
    // The prefix match is case-sensitive, so a root starting with "HTTP:" counts as local.
    return path.startsWith(QLatin1String("http:")) || path.startsWith(QLatin1String("https:"));
}

QString destinationOverlap(const QString& source, const QString& destination)
{
    // A web source has no real path on disk, and a missing root leaves nothing to compare.
    if (source.isEmpty() || destination.isEmpty() || isWebAddress(source))
        return {};
    const QString realSource = realLocation(source);
    const QString realDestination = realLocation(destination);
    QString relation;
    // Checked in order: equal paths, the destination inside the source, then the source inside the
    // destination; any other pair is no overlap.
    if (realDestination == realSource)
        relation = QStringLiteral("is");
    else if (isInsideRealFolder(realDestination, realSource))
        relation = QStringLiteral("lies inside");
    else if (isInsideRealFolder(realSource, realDestination))
        relation = QStringLiteral("holds");
    else
        return {};
    return QStringLiteral("Nothing was downloaded: the destination folder %1 %2 the submission's "
                          "folder %3. Choose a destination outside the submission.")
        .arg(destination, relation, source);
}

} // namespace rv
