#include "ConfinedFiles.h"

#include "platform/files/RealPath.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rv {

namespace {

std::function<void(const QString&)>& confinedOpenHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

} // namespace

void setConfinedOpenHookForTesting(std::function<void(const QString& path)> hook)
{
    confinedOpenHook() = std::move(hook);
}

ConfinedFiles::ConfinedFiles(const QString& folder) : realRoot_(realLocation(folder))
{
    // A folder that does not exist confines to nothing at all.
    if (!QFileInfo(realRoot_).isDir())
        realRoot_.clear();
}

QString ConfinedFiles::realFolderOf(const QString& folder) const
{
    QMutexLocker lock(&mutex_);
    const auto known = realFolders_.constFind(folder);
    if (known != realFolders_.constEnd())
        return *known;
    lock.unlock();
    const QString real = realLocation(folder);
    lock.relock();
    realFolders_.insert(folder, real);
    return real;
}

QString ConfinedFiles::withRealFolder(const QString& absolutePath) const
{
    const qsizetype slash = absolutePath.lastIndexOf(u'/');
    const QStringView name = QStringView(absolutePath).mid(slash + 1);
    if (slash <= 0 || name.isEmpty() || name == u"." || name == u"..")
        return {};
    return realFolderOf(absolutePath.left(slash)) + u'/' + name.toString();
}

ConfinedFiles::Located ConfinedFiles::locate(const QString& pathIn) const
{
    Located located;
    const QString path = absoluteUncleaned(pathIn);
    const QString candidate = withRealFolder(path);
    if (candidate.isEmpty()) {
        located.real = realLocation(path);
        return located;
    }
    // Only the last step can still be a link once its folder is resolved.
    located.statusKnown = ::lstat(QFile::encodeName(candidate).constData(), &located.status) == 0;
    if (located.statusKnown && S_ISLNK(located.status.st_mode)) {
        located.statusKnown = false;
        located.real = realLocation(candidate);
        return located;
    }
    located.real = candidate;
    return located;
}

QString ConfinedFiles::realPath(const QString& path) const
{
    return locate(path).real;
}

ConfinedEntry ConfinedFiles::entry(const QString& path) const
{
    const Located located = locate(path);
    ConfinedEntry result;
    result.inside = holds(located.real);
    if (!result.inside)
        return result;
    if (located.statusKnown) {
        result.regularFile = S_ISREG(located.status.st_mode);
        result.size = result.regularFile ? located.status.st_size : 0;
        return result;
    }
    // The location found inside, which is the one read.
    const QFileInfo file(located.real);
    result.regularFile = file.isFile();
    result.size = result.regularFile ? file.size() : 0;
    return result;
}

ConfinedFolder ConfinedFiles::folder(const QString& path) const
{
    ConfinedFolder result;
    result.given_ = absoluteUncleaned(path);
    result.real_ = realFolderOf(result.given_);
    // The resolved location holds no link, so the folder opened is the one checked.
    result.descriptor_ = FileDescriptor(::open(QFile::encodeName(result.real_).constData(),
                                               O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return result;
}

ConfinedEntry ConfinedFiles::entry(const ConfinedFolder& folder, const QString& name) const
{
    const auto whole = [&] { return entry(folder.given_ + u'/' + name); };
    if (!folder.descriptor_.valid() || name.isEmpty() || name == u"." || name == u".." ||
        name.contains(u'/'))
        return whole();
    struct stat status {};
    // A missing entry or a link takes the whole way, which says what it is.
    if (::fstatat(folder.descriptor_.get(), QFile::encodeName(name).constData(), &status,
                  AT_SYMLINK_NOFOLLOW) != 0 ||
        S_ISLNK(status.st_mode))
        return whole();
    ConfinedEntry result;
    result.inside = holds(folder.real_ + u'/' + name);
    if (!result.inside)
        return result;
    result.regularFile = S_ISREG(status.st_mode);
    result.size = result.regularFile ? status.st_size : 0;
    return result;
}

bool ConfinedFiles::contains(const QString& path) const
{
    return holds(realPath(path));
}

bool ConfinedFiles::holds(const QString& realPath) const
{
    return isInsideRealFolder(realPath, realRoot_);
}

QString ConfinedFiles::plainLocation(const QString& path) const
{
    const QString candidate = withRealFolder(absoluteUncleaned(path));
    // A link outside may lead back inside: only the whole way tells.
    return !candidate.isEmpty() && holds(candidate) ? candidate : QString();
}

ConfinedDescriptor ConfinedFiles::openDescriptor(const QString& path) const
{
    // The open refuses a link as its last step, which then takes the whole way: one look at
    // the file for most documents.
    const QString plain = plainLocation(path);
    if (!plain.isEmpty()) {
        ConfinedDescriptor opened = openReal(plain);
        if (!(opened.status == ConfinedFile::Status::Outside && opened.error == ELOOP))
            return opened;
    }
    const QString real = realPath(path);
    if (!holds(real)) {
        ConfinedDescriptor result;
        result.status = ConfinedFile::Status::Outside;
        return result;
    }
    return openReal(real);
}

ConfinedDescriptor ConfinedFiles::openReal(const QString& real) const
{
    ConfinedDescriptor result;
    // No following: the location checked is the one read, even if a link appeared since.
    // Non-blocking, so that opening a pipe cannot wait for a writer; a regular file reads
    // the same either way.
    result.descriptor =
        FileDescriptor(::open(QFile::encodeName(real).constData(),
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!result.descriptor.valid()) {
        result.error = errno;
        result.status = errno == ENOENT  ? ConfinedFile::Status::Missing
                        : errno == ELOOP ? ConfinedFile::Status::Outside
                                         : ConfinedFile::Status::Unreadable;
        return result;
    }
    struct stat status {};
    if (::fstat(result.descriptor.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        result.error = errno;
        result.status = S_ISREG(status.st_mode) ? ConfinedFile::Status::Unreadable
                                                : ConfinedFile::Status::NotRegularFile;
        result.descriptor.close();
        return result;
    }
    result.size = static_cast<qint64>(status.st_size);
    result.status = ConfinedFile::Status::Opened;
    return result;
}

ConfinedFile ConfinedFiles::open(const QString& path) const
{
    ConfinedDescriptor opened = openDescriptor(path);
    ConfinedFile result;
    result.status = opened.status;
    result.size = opened.size;
    result.error = opened.error;
    if (opened.status != ConfinedFile::Status::Opened)
        return result;
    // Whoever reads through the file may wait for its bytes.
    const int descriptor = opened.descriptor.get();
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    result.file = std::make_unique<QFile>();
    if (!result.file->open(descriptor, QIODevice::ReadOnly | QIODevice::Unbuffered,
                           QFileDevice::AutoCloseHandle)) {
        result.file.reset();
        result.size = 0;
        result.status = ConfinedFile::Status::Unreadable;
        result.error = EIO;
        return result;
    }
    opened.descriptor.release(); // the file closes it
    if (confinedOpenHook())
        confinedOpenHook()(path);
    return result;
}

} // namespace rv
