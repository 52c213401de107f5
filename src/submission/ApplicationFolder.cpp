/*
 * Finds the application folder for a path and checks that a model can be built from it. Both
 * functions first turn "\" into "/", make the path absolute and clean it. applicationFolderFor
 * then climbs at most two levels by the folder layout. checkApplicationFolder lists the sequence
 * folders and stops at the first rule that fails, filling error.
 */
#include "ApplicationFolder.h"

#include "DocumentPaths.h"
#include "SequenceFolders.h"
#include "SubmissionLayout.h"

#include <QDir>
#include <QFileInfo>

namespace rv {

namespace {

bool isSequenceFolder(const QFileInfo& folder)
{
    return isSequenceNumber(folder.fileName()) &&
           QFileInfo(folder.filePath() + u'/' + layout::kBackbone).isFile();
}

} // namespace

std::optional<QString> applicationFolderFor(const QString& path)
{
    const QFileInfo given(QDir::cleanPath(QFileInfo(normalizePath(path)).absoluteFilePath()));
    // A sequence folder gives its parent. Any other existing folder is itself the answer, even one
    // with a sequence-like name but no backbone file.
    if (given.isDir())
        return isSequenceFolder(given) ? given.absolutePath() : given.absoluteFilePath();
    // A backbone file counts only when its folder has a sequence name; the answer is then two
    // levels up.
    if (given.isFile() && given.fileName().compare(layout::kBackbone, Qt::CaseInsensitive) == 0) {
        const QFileInfo sequence(given.absolutePath());
        if (isSequenceNumber(sequence.fileName()))
            return sequence.absolutePath();
    }
    return std::nullopt;
}

ApplicationFolderCheck checkApplicationFolder(const QString& applicationFolder)
{
    ApplicationFolderCheck check;
    check.folder = QDir::cleanPath(QFileInfo(normalizePath(applicationFolder)).absoluteFilePath());
    const QString& folder = check.folder;
    if (!QFileInfo(folder).isDir()) {
        check.error = QStringLiteral("The folder \"%1\" does not exist.").arg(folder);
        return check;
    }
    check.sequences = sequenceFolders(folder);
    if (check.sequences.isEmpty()) {
        check.error =
            QStringLiteral("The folder \"%1\" holds no sequence folder (four digits).").arg(folder);
        return check;
    }
    // The first sequence without its backbone ends the check, and sequences stays filled in that
    // case.
    for (const QString& number : std::as_const(check.sequences))
        if (!QFileInfo(folder + u'/' + number + u'/' + layout::kBackbone).isFile()) {
            check.error = QStringLiteral("The sequence folder \"%1\" holds no index.xml.")
                              .arg(folder + u'/' + number);
            return check;
        }
    return check;
}

} // namespace rv
