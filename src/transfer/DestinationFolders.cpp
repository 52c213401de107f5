/*
 * Creates the folders a download writes into, refusing any that really lies outside the
 * destination. makeFolderOf checks a new folder with realLocation against the root's real
 * location, then makes it and its missing ancestors with stat and mkdir, caching per folder
 * whether it was new; forget drops a folder from that cache so the next file makes it again.
 */
#include "DestinationFolders.h"

#include "platform/automation/AutomationError.h"
#include "platform/files/RealPath.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace rv {

namespace {

[[noreturn]] void raiseCannotMake(const QByteArray& folder, int error)
{
    throw AutomationError(
        ErrPermissionDenied,
        QStringLiteral("Cannot make the folder %1: %2")
            .arg(QFile::decodeName(folder), QString::fromLocal8Bit(std::strerror(error))));
}

// Makes the folder and the missing ones above it; true when the folder itself is new.
bool makeFolders(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    std::vector<qsizetype> missing; // the ends of the missing folders, the deepest first
    // Walks up from the full path, cutting at each slash, until a part exists; e.g. "/d/a/b" with
    // only "/d" present records the ends of "/d/a/b" and "/d/a".
    for (qsizetype end = path.size(); end > 0; end = path.lastIndexOf('/', end - 1)) {
        const QByteArray part = path.left(end);
        struct stat status {};
        if (::stat(part.constData(), &status) == 0) {
            // Only the folder itself can be a file here: below a file, stat fails.
            if (!S_ISDIR(status.st_mode))
                raiseCannotMake(part, EEXIST);
            break;
        }
        if (errno != ENOENT)
            raiseCannotMake(part, errno);
        missing.push_back(end);
    }
    for (auto end = missing.rbegin(); end != missing.rend(); ++end) {
        const QByteArray part = path.left(*end);
        // Made top down; EEXIST is accepted, so a folder that appeared after the stat does not
        // fail the job.
        if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST)
            raiseCannotMake(part, errno);
    }
    return !missing.empty();
}

} // namespace

DestinationFolders::DestinationFolders(const QString& root)
    : root_(root), realRoot_(realLocation(root))
{
}

bool DestinationFolders::makeFolderOf(const QString& filePath)
{
    const QStringView folder = QStringView(filePath).left(filePath.lastIndexOf(u'/'));
    // A file in the same folder as the last one answers from lastFresh_ without a hash lookup or a
    // realLocation call.
    if (!lastFolder_.isEmpty() && folder == lastFolder_)
        return lastFresh_;
    const QString key = folder.toString();
    auto known = made_.constFind(key);
    if (known == made_.cend()) {
        const QString real = realLocation(key);
        if (real != realRoot_ && !isInsideRealFolder(real, realRoot_))
            throw AutomationError(
                ErrPermissionDenied,
                QStringLiteral("The folder %1 leads outside the destination folder %2")
                    .arg(key, root_));
        known = made_.insert(key, makeFolders(key));
    }
    lastFolder_ = key;
    lastFresh_ = *known;
    return lastFresh_;
}

void DestinationFolders::forget(const QString& filePath)
{
    made_.remove(filePath.left(filePath.lastIndexOf(u'/')));
    lastFolder_.clear();
}

} // namespace rv
