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
    if (given.isDir())
        return isSequenceFolder(given) ? given.absolutePath() : given.absoluteFilePath();
    if (given.isFile() && given.fileName().compare(layout::kBackbone, Qt::CaseInsensitive) == 0) {
        const QFileInfo sequence(given.absolutePath());
        if (isSequenceNumber(sequence.fileName()))
            return sequence.absolutePath();
    }
    return std::nullopt;
}

} // namespace rv
