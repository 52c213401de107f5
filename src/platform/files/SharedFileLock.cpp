#include "platform/files/SharedFileLock.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QThread>
#include <optional>

namespace rv {

namespace {

// A lock that old by the file system's clock was left by a writer that ended: a healthy one
// holds it for a moment.
constexpr qint64 kAbandonedAfterMs = 30000;
constexpr int kPollMs = 5;

// How long ago the file was last written, by the clock of the file system it lies on: a
// file made beside it now bears that clock's time.
std::optional<qint64> ageOnFileSystemClock(const QString& file)
{
    const QDateTime written = QFileInfo(file).lastModified();
    QTemporaryFile now(QFileInfo(file).absolutePath() + QStringLiteral("/.clock-XXXXXX"));
    if (!written.isValid() || !now.open())
        return std::nullopt;
    const QDateTime made = QFileInfo(now.fileName()).lastModified();
    if (!made.isValid())
        return std::nullopt;
    return written.msecsTo(made);
}

} // namespace

SharedFileLock::SharedFileLock(const QString& lockFile) : lock_(lockFile)
{
    // The holder's process decides, where this machine can ask it.
    lock_.setStaleLockTime(0);
}

bool SharedFileLock::isLeftByAnotherMachine() const
{
    QString host;
    if (lock_.getLockInfo(nullptr, &host, nullptr) && host == QSysInfo::machineHostName())
        return false;
    const std::optional<qint64> age = ageOnFileSystemClock(lock_.fileName());
    return age && *age > kAbandonedAfterMs;
}

bool SharedFileLock::lockWithin(int waitMs)
{
    bool judged = false;
    for (int waited = 0;; waited += kPollMs) {
        if (lock_.tryLock(0))
            return true;
        if (lock_.error() != QLockFile::LockFailedError)
            return true;
        if (!judged) {
            judged = true;
            // Two takers judge the same lock: the one that removes it does so under a lock
            // of its own, and only while the lock is still the abandoned one.
            QLockFile removing(lock_.fileName() + QStringLiteral(".rmlock"));
            removing.setStaleLockTime(0);
            if (isLeftByAnotherMachine() && removing.tryLock(0) && isLeftByAnotherMachine() &&
                lock_.removeStaleLockFile())
                continue;
        }
        if (waited >= waitMs)
            return false;
        QThread::msleep(kPollMs);
    }
}

} // namespace rv
