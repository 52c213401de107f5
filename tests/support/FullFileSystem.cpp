#include "FullFileSystem.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace rv {

namespace {

const char* const FillerName = ".filler";

} // namespace

FullFileSystem::FullFileSystem(qint64 bytes)
{
    if (!folder_.isValid()) {
        reason_ = QStringLiteral("no temporary folder: ") + folder_.errorString();
        return;
    }
    if (::geteuid() != 0) {
        reason_ = QStringLiteral("mounting a small file system needs the superuser");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
    if (::mount("tmpfs", QFile::encodeName(folder_.path()).constData(), "tmpfs", 0,
                options.constData()) != 0) {
        reason_ = QStringLiteral("tmpfs could not be mounted: ") +
                  QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    mounted_ = true;
}

FullFileSystem::~FullFileSystem()
{
    if (mounted_)
        ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
}

void FullFileSystem::fill()
{
    const int fd = ::open(QFile::encodeName(filePath(FillerName)).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // Big pieces first, then ever smaller ones down to a single byte.
    static const char block[64 * 1024] = {};
    for (std::size_t piece = sizeof block; piece > 0; piece /= 2) {
        while (::write(fd, block, piece) == ssize_t(piece)) {
        }
    }
    ::close(fd);
}

void FullFileSystem::release()
{
    QFile::remove(filePath(FillerName));
}

} // namespace rv
