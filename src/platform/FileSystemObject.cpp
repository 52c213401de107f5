/*
 * File-system access for scripts built on Qt and POSIX calls, with each failure raised as an
 * AutomationError that carries a standard number and the path. FileSystemObject checks and
 * resolves paths, then hands out FolderEntry and FileEntry values and TextStream writers.
 * FolderEntry lists its files and subfolders with opendir and lstat, sorted by a
 * locale-independent name order. TextStream only appends to a file and writes each text whole or
 * not at all.
 */
#include "FileSystemObject.h"

#include "AutomationError.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace rv {
namespace {

[[noreturn]] void raiseForPath(int number, const QString& path)
{
    // The message reads "<standard description>: '<path>'".
    throw AutomationError(number,
                          QStringLiteral("%1: '%2'").arg(standardErrorDescription(number), path));
}

// Absolute, cleaned, without a trailing separator (except for the root).
QString normalizedPath(const QString& path)
{
    // A relative path is resolved against the current directory.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString childPath(const QString& folder, const QString& name)
{
    // Avoids a doubled separator for the root: "/" and "a" give "/a".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

FileEntry fileEntry(const QFileInfo& info)
{
    return FileEntry{info.absoluteFilePath(), info.fileName(), info.size(), info.lastModified()};
}

// Name order that does not depend on the locale: case-insensitive, then by case.
bool nameLess(const QString& a, const QString& b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    // Case is only a tie-break: "a" comes before "B" because the folded names differ, while "B"
    // comes before "b" because the folded names are equal and 'B' has the lower code.
    return folded != 0 ? folded < 0 : a < b;
}

enum class EntryKind { RegularFile, Folder };

// The names of the entries directly inside a folder. Symbolic links count as files when
// they lead to one; links to folders are left out so that walks never leave the tree or
// run in circles.
QStringList entryNames(const QString& folder, EntryKind kind)
{
    const QByteArray encoded = QFile::encodeName(folder);
    DIR* dir = ::opendir(encoded.constData());
    if (!dir) {
        const int number =
            (errno == ENOENT || errno == ENOTDIR) ? ErrPathNotFound : ErrPermissionDenied;
        raiseForPath(number, folder);
    }
    QStringList names;
    int readError = 0;
    for (;;) {
        // errno is cleared first because readdir returns null both at the end and on error, and
        // only errno tells them apart.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            readError = errno;
            break;
        }
        const QString name = QFile::decodeName(entry->d_name);
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        const QByteArray full = QFile::encodeName(childPath(folder, name));
        struct stat linkStatus {};
        // lstat looks at the entry itself, so a symbolic link is seen as a link and not as its
        // target.
        if (::lstat(full.constData(), &linkStatus) != 0) {
            if (errno == ENOENT)
                continue; // gone since it was listed
            // Anything else (a path too long, an I/O error) must not quietly hide the entry.
            const int number = errno == ENAMETOOLONG ? ErrPathNotFound : ErrPermissionDenied;
            ::closedir(dir);
            raiseForPath(number, childPath(folder, name));
        }
        if (kind == EntryKind::Folder) {
            // Taken from lstat, so a link to a folder is not a directory here and is left out.
            if (S_ISDIR(linkStatus.st_mode))
                names.push_back(name);
            continue;
        }
        struct stat targetStatus {};
        // A link counts as a file only when stat can follow it to a regular file, so broken links
        // and links to folders are dropped.
        if (S_ISREG(linkStatus.st_mode) ||
            (S_ISLNK(linkStatus.st_mode) && ::stat(full.constData(), &targetStatus) == 0 &&
             S_ISREG(targetStatus.st_mode)))
            names.push_back(name);
    }
    ::closedir(dir);
    // The directory is already closed by the time a read error is raised.
    if (readError != 0)
        raiseForPath(ErrPermissionDenied, folder);
    std::sort(names.begin(), names.end(), nameLess);
    return names;
}

} // namespace

FolderEntry::FolderEntry(QString path) : path_(std::move(path)) {}

QString FolderEntry::Name() const
{
    return QFileInfo(path_).fileName();
}

std::vector<FileEntry> FolderEntry::Files() const
{
    std::vector<FileEntry> files;
    for (const QString& name : entryNames(path_, EntryKind::RegularFile))
        files.push_back(fileEntry(QFileInfo(childPath(path_, name))));
    return files;
}

std::vector<FolderEntry> FolderEntry::SubFolders() const
{
    std::vector<FolderEntry> folders;
    for (const QString& name : entryNames(path_, EntryKind::Folder))
        folders.emplace_back(childPath(path_, name));
    return folders;
}

// Append-only: text is added after whatever the file already holds, and a file that cannot be
// opened raises permission-denied.
TextStream::TextStream(const QString& path) : file_(std::make_unique<QFile>(path))
{
    // Unbuffered, so a failing write is reported by the call that made it.
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        raiseForPath(ErrPermissionDenied, path);
}

void TextStream::Write(const QString& text)
{
    // Writing after Close raises invalid-procedure-call.
    if (!file_ || !file_->isOpen())
        raiseError(ErrInvalidProcedureCall);
    const QByteArray bytes = text.toUtf8();
    // All of the text or none of it: a partial line would run into the next one.
    const qint64 before = file_->size();
    if (file_->write(bytes) != bytes.size()) {
        // A short write is undone by truncating the file back to its size before the call, then
        // disk-full is raised.
        file_->resize(before);
        raiseForPath(ErrDiskFull, file_->fileName());
    }
}

void TextStream::WriteLine(const QString& text)
{
    // Lines end with CR LF.
    Write(text + QStringLiteral("\r\n"));
}

void TextStream::Close()
{
    if (file_)
        file_->close();
}

FolderEntry FileSystemObject::GetFolder(const QString& path) const
{
    const QString full = normalizedPath(path);
    // An empty path is refused whatever it would resolve to; the error quotes the path as given,
    // not the resolved one.
    if (path.isEmpty() || !QFileInfo(full).isDir())
        raiseForPath(ErrPathNotFound, path);
    return FolderEntry(full);
}

FileEntry FileSystemObject::GetFile(const QString& path) const
{
    const QFileInfo info(normalizedPath(path));
    if (path.isEmpty() || !info.isFile())
        raiseForPath(ErrFileNotFound, path);
    return fileEntry(info);
}

bool FileSystemObject::FolderExists(const QString& path) const
{
    // Unlike GetFolder, the path is checked as given, without normalizing it.
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool FileSystemObject::FileExists(const QString& path) const
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

FolderEntry FileSystemObject::CreateFolder(const QString& path) const
{
    const QString full = normalizedPath(path);
    const QFileInfo info(full);
    if (path.isEmpty())
        raiseForPath(ErrPathNotFound, path);
    // isSymLink catches a dangling link, which exists() does not report.
    if (info.exists() || info.isSymLink())
        raiseForPath(ErrFileAlreadyExists, path);
    // Only one level is made: the parent folder must already exist.
    if (!QFileInfo(info.absolutePath()).isDir())
        raiseForPath(ErrPathNotFound, path);
    if (!QDir().mkdir(full))
        raiseForPath(ErrPermissionDenied, path);
    return FolderEntry(full);
}

TextStream FileSystemObject::OpenTextFile(const QString& path, IOMode mode, bool create) const
{
    // Only appending is supported; any other mode raises invalid-procedure-call before the path is
    // looked at.
    if (mode != ForAppending)
        raiseError(ErrInvalidProcedureCall);
    const QFileInfo info(normalizedPath(path));
    if (path.isEmpty() || !QFileInfo(info.absolutePath()).isDir())
        raiseForPath(ErrPathNotFound, path);
    if (info.isDir())
        raiseForPath(ErrPermissionDenied, path);
    // A missing file raises file-not-found unless create is set, in which case the TextStream
    // constructor creates it.
    if (!info.exists() && !create)
        raiseForPath(ErrFileNotFound, path);
    return TextStream(info.absoluteFilePath());
}

} // namespace rv
