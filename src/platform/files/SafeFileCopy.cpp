#include "platform/files/SafeFileCopy.h"
#include "platform/files/FileDescriptor.h"

#include "platform/automation/AutomationError.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace rv {

namespace {

[[noreturn]] void raiseErrno(int number, const QString& path, int error)
{
    throw AutomationError(
        number, QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

// Why a file could not be made in the target's folder.
[[noreturn]] void raiseTargetError(const QString& targetPath, int error)
{
    if (error == ENOENT || error == ENOTDIR)
        throw AutomationError(
            ErrPathNotFound,
            QStringLiteral("Path not found: %1").arg(QFileInfo(targetPath).absolutePath()));
    if (error == EISDIR)
        throw AutomationError(ErrPermissionDenied,
                              QStringLiteral("A folder is in the way: %1").arg(targetPath));
    raiseErrno(ErrPermissionDenied, targetPath, error);
}

void checkTargetFolder(const QString& targetPath)
{
    const QFileInfo target(targetPath);
    if (!target.absoluteDir().exists())
        throw AutomationError(ErrPathNotFound,
                              QStringLiteral("Path not found: %1").arg(target.absolutePath()));
    if (target.isDir())
        throw AutomationError(ErrPermissionDenied,
                              QStringLiteral("A folder is in the way: %1").arg(targetPath));
}

std::atomic<int> closeErrorForTesting{0};
std::atomic<bool> unnamedFilesForTesting{true};

// Whether a file can be named through its descriptor ("/proc/self/fd/N").
bool processFdsVisible()
{
    static const bool visible = ::access("/proc/self/fd", X_OK) == 0;
    return visible;
}

// Closes a written file: 0, or the error of a write that failed late, which only the close
// reports on some file systems.
int closeWritten(int fd)
{
    const int error = ::close(fd) == 0 ? 0 : errno;
    const int injected = closeErrorForTesting;
    return injected != 0 ? injected : error;
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// A hidden name beside the target for the copy in progress, unique within this process
// (and, with the process id, on the machine).
QByteArray temporaryNameFor(const QByteArray& targetPath)
{
    static QAtomicInteger<quint64> counter;
    static const QByteArray process = QByteArray::number(::getpid());
    const qsizetype slash = targetPath.lastIndexOf('/');
    QByteArray name;
    name.reserve(targetPath.size() + process.size() + 32);
    name.append(targetPath.left(slash + 1))
        .append('.')
        .append(targetPath.mid(slash + 1))
        .append('.')
        .append(process)
        .append('-')
        .append(QByteArray::number(++counter))
        .append(".part");
    return name;
}

// What copyContent gives for a source that ended before the size it had when it was opened,
// and for a copy asked to stop.
constexpr int SourceCutShort = -1;
constexpr int CopyStopped = -2;

// The most a copy writes between two looks at its stop request: a dropped copy of a large
// file ends within a fraction of a second.
constexpr off_t ChunkBytes = off_t(8) << 20;

std::function<void(const QString&)>& sourceOpenedHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

std::function<void(const QString&, qint64)>& chunkCopiedHook()
{
    static std::function<void(const QString&, qint64)> hook;
    return hook;
}

// Counts a copy's bytes and, after each chunk, asks whether it goes on.
class ChunkedCopy {
public:
    ChunkedCopy(const QString& sourcePath, std::stop_token stop)
        : sourcePath_(sourcePath), stop_(std::move(stop))
    {
    }
    bool stopRequested() const noexcept { return stop_.stop_requested(); }
    // False when the copy is to stop; chunkEnds: the bytes were one chunk of their own.
    bool copied(off_t bytes, bool chunkEnds = false)
    {
        total_ += bytes;
        sinceChunk_ += bytes;
        if (!chunkEnds && sinceChunk_ < ChunkBytes)
            return true;
        sinceChunk_ = 0;
        if (chunkCopiedHook())
            chunkCopiedHook()(sourcePath_, qint64(total_));
        return !stopRequested();
    }

private:
    const QString& sourcePath_;
    const std::stop_token stop_;
    off_t total_ = 0;
    off_t sinceChunk_ = 0;
};

// Copies the size bytes the source had when it was opened from in to out, inside the kernel
// where it can, else through a buffer, in chunks. Returns 0, an errno, SourceCutShort when
// the source ends early (it shrank while it was copied), or CopyStopped.
int copyContent(int in, ReplacingFile& out, off_t size, ChunkedCopy& chunks)
{
    off_t left = size;
    bool kernelCopy = true;
    while (left > 0 && kernelCopy) {
        const ssize_t copied = ::copy_file_range(in, nullptr, out.descriptor(), nullptr,
                                                 size_t(std::min(left, ChunkBytes)), 0);
        if (copied > 0) {
            left -= copied;
            if (!chunks.copied(copied, true))
                return CopyStopped;
            continue;
        }
        if (copied == 0)
            return SourceCutShort;
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return errno;
        kernelCopy = false;
    }
    if (kernelCopy)
        return 0;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0)
            return left > 0 ? SourceCutShort : 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (!out.write(buffer, got))
            return errno != 0 ? errno : EIO;
        left -= got;
        if (!chunks.copied(got))
            return CopyStopped;
    }
}

// The error a close of the file reports, asked through a descriptor of its own.
int closeErrorOf(int fd)
{
    const int second = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (second < 0)
        return errno;
    return closeWritten(second);
}

// The permission bits an existing file at the path has, for its replacement; the default
// for a new file or one that is no regular file.
unsigned replacedMode(const QByteArray& path)
{
    struct stat status {};
    if (::lstat(path.constData(), &status) == 0 && S_ISREG(status.st_mode))
        return status.st_mode & 0777;
    return 0666;
}

[[noreturn]] void raiseStopped(const QString& sourcePath)
{
    throw AutomationError(ErrCancelPressed,
                          QStringLiteral("The copy was cancelled: %1").arg(sourcePath));
}

// Copies the open source in into a ReplacingFile for the target.
std::unique_ptr<ReplacingFile> stageFrom(int in, const QString& sourcePath,
                                         const QString& targetPath, std::stop_token stop)
{
    struct stat status {};
    if (in < 0 || ::fstat(in, &status) != 0 || !S_ISREG(status.st_mode))
        throw AutomationError(ErrFileNotFound,
                              QStringLiteral("File not found: %1").arg(sourcePath));

    if (sourceOpenedHook())
        sourceOpenedHook()(sourcePath);
    ChunkedCopy chunks(sourcePath, std::move(stop));
    if (chunks.stopRequested())
        raiseStopped(sourcePath); // before anything is made beside the target
    auto target = std::make_unique<ReplacingFile>(targetPath, status.st_mode & 0777);
    const int error = copyContent(in, *target, status.st_size, chunks);
    if (error == CopyStopped)
        raiseStopped(sourcePath); // the temporary file goes with target
    if (error == SourceCutShort)
        throw AutomationError(
            ErrInputPastEndOfFile,
            QStringLiteral("The source got shorter while it was copied: %1").arg(sourcePath));
    if (error != 0)
        target->commit(error); // raises and leaves the target alone
    return target;
}

} // namespace

bool isRegularFile(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

ReplacingFile::ReplacingFile(const QString& targetPath, unsigned mode)
    : targetPath_(targetPath), target_(QFile::encodeName(targetPath))
{
    if (mode == KeepMode)
        mode = replacedMode(target_);
    // An unnamed file in the target's folder needs no name of its own until it is whole.
    if (unnamedFilesForTesting && processFdsVisible()) {
        fd_ = ::open(folderOf(target_).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd_ >= 0)
            return;
        if (errno == ENOENT || errno == ENOTDIR)
            raiseTargetError(targetPath_, errno);
    }
    temporary_ = temporaryNameFor(target_);
    fd_ = ::open(temporary_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd_ < 0)
        raiseTargetError(targetPath_, errno);
}

ReplacingFile::~ReplacingFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_ && !temporary_.isEmpty())
        ::unlink(temporary_.constData());
}

bool ReplacingFile::write(const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t put = ::write(fd_, data, size_t(size));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += put;
        size -= put;
    }
    return true;
}

void ReplacingFile::commit(int error)
{
    if (temporary_.isEmpty()) {
        // The file stays open to be linked in place, so a write that failed late (reported
        // only when a descriptor closes) is asked for through a second descriptor.
        if (error == 0)
            error = closeErrorOf(fd_);
        if (error == 0)
            error = linkInPlace();
        ::close(fd_);
        fd_ = -1;
    } else {
        // A close can report a write that failed late.
        const int closed = closeWritten(fd_);
        if (error == 0)
            error = closed;
        fd_ = -1;
        if (error == 0 && ::rename(temporary_.constData(), target_.constData()) != 0)
            error = errno;
    }
    if (error != 0)
        raiseTargetError(targetPath_, error);
    committed_ = true;
}

int ReplacingFile::linkInPlace()
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target_.constData(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != EEXIST)
        return errno;
    // The target exists: name the file beside it, then put it in the target's place.
    temporary_ = temporaryNameFor(target_);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, temporary_.constData(), AT_SYMLINK_FOLLOW) !=
        0) {
        const int error = errno;
        temporary_.clear();
        return error;
    }
    return ::rename(temporary_.constData(), target_.constData()) == 0 ? 0 : errno;
}

std::unique_ptr<ReplacingFile> stageFileCopy(const QString& sourcePath, const QString& targetPath,
                                             std::stop_token stop)
{
    const FileDescriptor in(
        ::open(QFile::encodeName(sourcePath).constData(), O_RDONLY | O_CLOEXEC));
    return stageFrom(in.get(), sourcePath, targetPath, std::move(stop));
}

std::unique_ptr<ReplacingFile> stageFileCopy(const QString& sourcePath, const QString& targetPath,
                                             const SourceOpener& open, std::stop_token stop)
{
    const std::unique_ptr<QFile> in = open(sourcePath);
    return stageFrom(in ? in->handle() : -1, sourcePath, targetPath, std::move(stop));
}

void copyFileReplacing(const QString& sourcePath, const QString& targetPath)
{
    stageFileCopy(sourcePath, targetPath)->commit();
}

void copyFileReplacing(const QString& sourcePath, const QString& targetPath,
                       const SourceOpener& open)
{
    stageFileCopy(sourcePath, targetPath, open)->commit();
}

void setSourceOpenedHookForTesting(std::function<void(const QString&)> hook)
{
    sourceOpenedHook() = std::move(hook);
}

void setChunkCopiedHookForTesting(std::function<void(const QString&, qint64)> hook)
{
    chunkCopiedHook() = std::move(hook);
}

void setCloseErrorForTesting(int error)
{
    closeErrorForTesting = error;
}

void setUnnamedFilesForTesting(bool allowed)
{
    unnamedFilesForTesting = allowed;
}

void writeFileReplacing(const QString& targetPath, const QByteArray& content)
{
    checkTargetFolder(targetPath);
    ReplacingFile target(targetPath, ReplacingFile::KeepMode);
    const bool written = target.write(content.constData(), content.size());
    target.commit(written ? 0 : (errno != 0 ? errno : EIO));
}

} // namespace rv
