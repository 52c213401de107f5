/*
 * Replaces a file's whole content so that the target is either the old file or the complete new
 * one. copyFileReplacing checks the source and the target's folder, then reserves a hidden
 * temporary name beside the target. It copies into that file with std::filesystem and renames it
 * over the target, removing it again on any error. writeFileReplacing gets the same all-or-nothing
 * result from QSaveFile. Every failure raises AutomationError.
 */
#include "SafeFileCopy.h"

#include "AutomationError.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

namespace rv {

namespace {

namespace fs = std::filesystem;

fs::path nativePath(const QString& path)
{
    // encodeName gives the bytes Qt itself uses for the file system, so std::filesystem opens the
    // same file Qt's checks looked at.
    return fs::path(QFile::encodeName(path).toStdString());
}

[[noreturn]] void raiseFromErrorCode(int number, const QString& what, const std::error_code& ec)
{
    throw AutomationError(number,
                          QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(ec.message())));
}

void checkTargetFolder(const QString& targetPath)
{
    const QFileInfo target(targetPath);
    // Only the parent folder must exist; the target itself may be missing.
    if (!target.absoluteDir().exists())
        throw AutomationError(ErrPathNotFound,
                              QStringLiteral("Path not found: %1").arg(target.absolutePath()));
    if (target.isDir())
        throw AutomationError(ErrPermissionDenied,
                              QStringLiteral("A folder is in the way: %1").arg(targetPath));
}

// Reserves a unique hidden name in the target's folder for the copy in progress.
QString reserveTemporaryName(const QString& targetPath)
{
    const QFileInfo target(targetPath);
    // For "/data/report.csv" this reserves a name like "/data/.report.csv.a1b2c3.part", with
    // QTemporaryFile filling in the XXXXXX. Being in the same folder keeps the later rename on one
    // file system.
    QTemporaryFile reserve(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                           QStringLiteral(".XXXXXX.part"));
    // The empty file must outlive the QTemporaryFile object so the name stays taken until the copy
    // overwrites it.
    reserve.setAutoRemove(false);
    if (!reserve.open())
        throw AutomationError(ErrPermissionDenied, reserve.errorString());
    return reserve.fileName();
}

} // namespace

void copyFileReplacing(const QString& sourcePath, const QString& targetPath)
{
    const QFileInfo source(sourcePath);
    if (!source.exists() || source.isDir())
        throw AutomationError(ErrFileNotFound,
                              QStringLiteral("File not found: %1").arg(sourcePath));
    checkTargetFolder(targetPath);

    const QString temporary = reserveTemporaryName(targetPath);
    std::error_code ec;
    // overwrite_existing is required because the reserved temporary file already exists.
    fs::copy_file(nativePath(sourcePath), nativePath(temporary),
                  fs::copy_options::overwrite_existing, ec);
    if (!ec)
        fs::rename(nativePath(temporary), nativePath(targetPath), ec);
    if (ec) {
        std::error_code ignored;
        // A failure to remove the temporary file is ignored, so the copy or rename error is the
        // one reported.
        fs::remove(nativePath(temporary), ignored);
        raiseFromErrorCode(ErrPermissionDenied, targetPath, ec);
    }
}

void writeFileReplacing(const QString& targetPath, const QByteArray& content)
{
    checkTargetFolder(targetPath);
    // QSaveFile writes to its own temporary file, and only commit() replaces the target, so a
    // short write or a failed commit leaves the old file as it was.
    QSaveFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly) || target.write(content) != content.size() ||
        !target.commit())
        throw AutomationError(ErrPermissionDenied,
                              QStringLiteral("%1: %2").arg(targetPath, target.errorString()));
}

} // namespace rv
