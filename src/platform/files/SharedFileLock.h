#pragma once

#include <QLockFile>
#include <QString>

namespace rv {

// The lock beside a file that processes on this and other machines change, each holding it
// for one read-change-write. A lock is taken over only when its holder is gone: judged by
// the holder's process where this machine runs it, and otherwise by the lock's age on the
// file system's own clock. The lock's time is never compared with this machine's clock,
// which on a network drive may differ from the file system's by far.
class SharedFileLock {
public:
    explicit SharedFileLock(const QString& lockFile);
    SharedFileLock(const SharedFileLock&) = delete;
    SharedFileLock& operator=(const SharedFileLock&) = delete;

    // False only when another process holds the lock all the while; a lock that cannot even
    // be made leaves the write to fail on its own.
    bool lockWithin(int waitMs);

private:
    bool isLeftByAnotherMachine() const;

    QLockFile lock_;
};

} // namespace rv
