/*
 * Implements the file-system object on the POSIX and Qt file APIs. Paths are normalized before
 * they are checked, and each failure becomes an AutomationError whose message joins the standard
 * description for its number with the path. Folder contents come from listFolder, which reads the
 * folder once, sorts its entries into files, folders and others, and orders each group;
 * FolderEntry's Files, SubFolders and List each read the folder afresh. TextStream holds the file
 * that OpenTextFile opens after checking the mode, the parent folder and existence.
 */
#include "platform/files/FileSystemObject.h"

#include "platform/automation/AutomationError.h"
#include "platform/files/RawFileName.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace rv {
namespace {

[[noreturn]] void raiseForPath(int number, const QString& path)
{
    // The message is the description, a colon, then the path in single quotes.
    throw AutomationError(number,
                          QStringLiteral("%1: '%2'").arg(standardErrorDescription(number), path));
}

// Absolute, cleaned, without a trailing separator (except for the root).
QString normalizedPath(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString childPath(const QString& folder, const QString& name)
{
    // Avoids a doubled separator when folder is the root: "/" and "etc" give "/etc", while "/home"
    // and "x" give "/home/x".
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
    // Example: "apple" sorts before "Banana" because folding ignores case; "A" and "a" fold equal,
    // so the plain comparison puts "A" (65) before "a" (97).
    return folded != 0 ? folded < 0 : a < b;
}

QDateTime modifiedAt(const struct stat& status)
{
    // Whole milliseconds: 10 s and 750,000,000 ns give 10750; finer digits are dropped.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(status.st_mtim.tv_sec) * 1000 +
                                          status.st_mtim.tv_nsec / 1000000);
}

SpecialEntry::Kind specialKind(mode_t mode)
{
    if (S_ISFIFO(mode))
        return SpecialEntry::Kind::Pipe;
    if (S_ISSOCK(mode))
        return SpecialEntry::Kind::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return SpecialEntry::Kind::Device;
    return SpecialEntry::Kind::Other;
}

// Closes the folder however the listing ends.
struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Every entry directly inside a folder, examined by its name as the folder holds it: a name
// that is not valid UTF-8 would not survive a round trip through text, so it is reported
// instead of being looked up under another name and lost.
FolderListing listFolder(const QString& folder)
{
    const QByteArray encoded = QFile::encodeName(folder);
    std::unique_ptr<DIR, DirCloser> dir(::opendir(encoded.constData()));
    if (!dir) {
        // A missing or unreachable folder is reported as path not found; every other failure to
        // open it is reported as permission denied.
        const int number = (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG)
                               ? ErrPathNotFound
                               : ErrPermissionDenied;
        raiseForPath(number, folder);
    }
    // Entries are examined relative to this descriptor by their raw name bytes, so a name that is
    // not UTF-8 is looked up exactly as it is stored.
    const int dirFd = ::dirfd(dir.get());
    FolderListing listing;
    QStringList folderNames;
    for (;;) {
        // readdir returns null both at the end and on an error, and only errno tells the two
        // apart, so errno is cleared before each call.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry) {
            if (errno != 0)
                raiseForPath(ErrPermissionDenied, folder);
            break;
        }
        const QByteArray raw(entry->d_name);
        if (raw == "." || raw == "..")
            continue;
        const bool decodable = isValidUtf8(raw);
        const QString name = decodable ? QString::fromUtf8(raw) : readableFileName(raw);
        const QString full = childPath(folder, name);
        struct stat linkStatus {};
        if (::fstatat(dirFd, raw.constData(), &linkStatus, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue; // gone since it was listed
            // Anything else (a path too long, an I/O error) must not quietly hide the entry.
            raiseForPath(errno == ENAMETOOLONG ? ErrPathNotFound : ErrPermissionDenied, full);
        }
        // Undecodable names are checked only after the entry has been examined, so one that
        // vanished is skipped and one that cannot be examined still raises.
        if (!decodable) {
            listing.others.push_back({full, raw, SpecialEntry::Kind::UndecodableName});
            continue;
        }
        if (S_ISDIR(linkStatus.st_mode)) {
            folderNames.push_back(name);
            continue;
        }
        if (S_ISREG(linkStatus.st_mode)) {
            listing.files.push_back(FileEntry{full, name, static_cast<qint64>(linkStatus.st_size),
                                              modifiedAt(linkStatus)});
            continue;
        }
        if (!S_ISLNK(linkStatus.st_mode)) {
            listing.others.push_back({full, raw, specialKind(linkStatus.st_mode)});
            continue;
        }
        // A link is followed here only to classify it: a link to a regular file is listed as a
        // file under the link's own name and path, with its target's size and time.
        struct stat target {};
        if (::fstatat(dirFd, raw.constData(), &target, 0) != 0)
            listing.others.push_back({full, raw, SpecialEntry::Kind::DanglingLink});
        else if (S_ISREG(target.st_mode))
            listing.files.push_back(
                FileEntry{full, name, static_cast<qint64>(target.st_size), modifiedAt(target)});
        else if (S_ISDIR(target.st_mode))
            listing.others.push_back({full, raw, SpecialEntry::Kind::FolderLink});
        else
            listing.others.push_back({full, raw, SpecialEntry::Kind::OtherLink});
    }
    std::sort(listing.files.begin(), listing.files.end(),
              [](const FileEntry& a, const FileEntry& b) { return nameLess(a.Name, b.Name); });
    std::sort(folderNames.begin(), folderNames.end(), nameLess);
    for (const QString& name : folderNames)
        listing.folders.emplace_back(childPath(folder, name));
    // Other entries are ordered by their raw bytes, since some of them have no decoded name.
    std::sort(listing.others.begin(), listing.others.end(),
              [](const SpecialEntry& a, const SpecialEntry& b) { return a.rawName < b.rawName; });
    return listing;
}

} // namespace

FolderEntry::FolderEntry(QString path) : path_(std::move(path)) {}

QString FolderEntry::Name() const
{
    return QFileInfo(path_).fileName();
}

std::vector<FileEntry> FolderEntry::Files() const
{
    // Each call reads the whole folder and keeps one group, so an entry that cannot be examined
    // raises here too.
    return listFolder(path_).files;
}

std::vector<FolderEntry> FolderEntry::SubFolders() const
{
    return listFolder(path_).folders;
}

FolderListing FolderEntry::List() const
{
    return listFolder(path_);
}

TextStream::TextStream(const QString& path) : file_(std::make_unique<QFile>(path))
{
    // Unbuffered, so a failing write is reported by the call that made it.
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        raiseForPath(ErrPermissionDenied, path);
}

void TextStream::Write(const QString& text)
{
    // A moved-from stream has no file and a closed one is not open; both raise instead of writing.
    if (!file_ || !file_->isOpen())
        raiseError(ErrInvalidProcedureCall);
    const QByteArray bytes = text.toUtf8();
    // All of the text or none of it: a partial line would run into the next one.
    const qint64 before = file_->size();
    // Example: a 100-byte file that takes only 4 of 10 new bytes is cut back to 100 bytes before
    // the error is raised.
    if (file_->write(bytes) != bytes.size()) {
        file_->resize(before);
        raiseForPath(ErrDiskFull, file_->fileName());
    }
}

void TextStream::WriteLine(const QString& text)
{
    // One Write call, so the text and its line ending are appended together or not at all.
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
    // An empty path is turned down on its own, whatever normalizing it would give.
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
    // Unlike GetFolder, these do not normalize and never raise; QFileInfo resolves a relative path
    // against the current directory.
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
    // exists() follows links and is false for a dangling one, so a link of any kind also counts as
    // already existing.
    if (info.exists() || info.isSymLink())
        raiseForPath(ErrFileAlreadyExists, path);
    if (!QFileInfo(info.absolutePath()).isDir())
        raiseForPath(ErrPathNotFound, path);
    if (!QDir().mkdir(full))
        raiseForPath(ErrPermissionDenied, path);
    return FolderEntry(full);
}

TextStream FileSystemObject::OpenTextFile(const QString& path, IOMode mode, bool create) const
{
    // The mode is checked first, so any other mode fails before the path is examined.
    if (mode != ForAppending)
        raiseError(ErrInvalidProcedureCall);
    const QFileInfo info(normalizedPath(path));
    if (path.isEmpty() || !QFileInfo(info.absolutePath()).isDir())
        raiseForPath(ErrPathNotFound, path);
    if (info.isDir())
        raiseForPath(ErrPermissionDenied, path);
    // create is consulted only for a missing file.
    if (!info.exists() && !create)
        raiseForPath(ErrFileNotFound, path);
    return TextStream(info.absoluteFilePath());
}

} // namespace rv
