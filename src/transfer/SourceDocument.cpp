/*
 * Turns the result of opening a path through ConfinedFiles into an open QFile or an
 * AutomationError: missing, outside and non-regular files all report file not found, an unreadable
 * one reports the system's reason.
 */
#include "SourceDocument.h"

#include "platform/automation/AutomationError.h"
#include "submission/ConfinedFiles.h"

#include <cstring>

namespace rv {

std::unique_ptr<QFile> openSourceDocument(const ConfinedFiles& folder, const QString& path)
{
    ConfinedFile opened = folder.open(path);
    switch (opened.status) {
    case ConfinedFile::Status::Opened:
        return std::move(opened.file);
    case ConfinedFile::Status::Missing:
        break;
    case ConfinedFile::Status::Outside:
        throw AutomationError(
            ErrFileNotFound,
            QStringLiteral("File not found: %1 leads outside the source folder").arg(path));
    case ConfinedFile::Status::NotRegularFile:
        throw AutomationError(ErrFileNotFound,
                              QStringLiteral("File not found: %1 is not a regular file").arg(path));
    case ConfinedFile::Status::Unreadable:
        // The message is the path followed by strerror's text for the saved error number.
        throw AutomationError(ErrPermissionDenied,
                              QStringLiteral("%1: %2").arg(
                                  path, QString::fromLocal8Bit(std::strerror(opened.error))));
    }
    // Reached for Missing and for any status the switch does not name.
    throw AutomationError(ErrFileNotFound, QStringLiteral("File not found: %1").arg(path));
}

} // namespace rv
