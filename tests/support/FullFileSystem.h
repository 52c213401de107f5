#pragma once

#include <QString>
#include <QTemporaryDir>

namespace rv {

// A small file system of its own (tmpfs) mounted on a temporary folder, to see what writes
// do when the disk is full. Mounting needs the superuser (CI runs as one); elsewhere it is
// not mounted and says why.
class FullFileSystem {
public:
    explicit FullFileSystem(qint64 bytes = 2 * 1024 * 1024);
    ~FullFileSystem();
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;

    bool isMounted() const { return mounted_; }
    // Why it is not mounted.
    const QString& unavailableReason() const { return reason_; }
    QString filePath(const QString& name) const { return folder_.filePath(name); }
    // Takes every free byte, so that the next write fails for want of space.
    void fill();
    // Gives the space back.
    void release();

private:
    QTemporaryDir folder_;
    QString reason_;
    bool mounted_ = false;
};

} // namespace rv
