#pragma once

#include <QString>
#include <QTemporaryDir>
#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace rv {

// A folder whose writes fail for want of space once it is filled, to see what writes do when
// the disk is full. Where the process may mount (the superuser, as CI runs), a small file
// system of its own (tmpfs) is mounted on it and filled to its last byte. Elsewhere the
// process's file size limit drops to nothing while it is filled: every write to a file then
// fails as on a full disk, with "file too large" instead of "no space left".
class FullFileSystem {
public:
    explicit FullFileSystem(qint64 bytes = 2 * 1024 * 1024);
    ~FullFileSystem();
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;

    bool isValid() const { return folder_.isValid(); }
    // Whether a file system of its own is mounted, rather than the size limit used.
    bool isMounted() const { return mounted_; }
    QString filePath(const QString& name) const { return folder_.filePath(name); }
    // Takes every free byte, so that the next write fails for want of space.
    void fill();
    // Gives the space back.
    void release();

private:
    QTemporaryDir folder_;
    bool mounted_ = false;
    std::optional<rlimit> unlimited_;  // the size limit before fill() dropped it
    struct sigaction signalAction_ {}; // what the size signal did before fill()
};

} // namespace rv
