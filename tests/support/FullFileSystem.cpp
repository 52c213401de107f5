/*
 * Gives a temporary folder where writes fail. When mounting succeeds, a size-capped tmpfs is
 * mounted over the folder and filled with a filler file. Otherwise the process's file size limit
 * is dropped to zero while SIGXFSZ is ignored. release undoes whichever of the two was done, and
 * the destructor releases before detaching the mount.
 */
#include "FullFileSystem.h"

#include <QFile>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace rv {

namespace {

const char* const FillerName = ".filler";

} // namespace

FullFileSystem::FullFileSystem(qint64 bytes)
{
    if (!folder_.isValid())
        return;
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
    mounted_ = ::mount("tmpfs", QFile::encodeName(folder_.path()).constData(), "tmpfs", 0,
                       options.constData()) == 0;
}

FullFileSystem::~FullFileSystem()
{
    release();
    if (mounted_)
        ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
}

void FullFileSystem::fill()
{
    if (!mounted_) {
        rlimit limit{};
        // A second fill before release returns here, so the saved limit stays the original and is
        // not overwritten with zero.
        if (unlimited_ || ::getrlimit(RLIMIT_FSIZE, &limit) != 0)
            return;
        unlimited_ = limit;
        // A write beyond the limit would otherwise end the process.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &signalAction_);
        // Only the soft limit drops; the hard limit stays as it was, so release can raise the soft
        // limit back.
        limit.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return;
    }
    const int fd = ::open(QFile::encodeName(filePath(FillerName)).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // Big pieces first, then ever smaller ones down to a single byte.
    static const char block[64 * 1024] = {};
    // Pieces of 65536, 32768, and so on down to 1 byte are each written until a write comes up
    // short, so even the last few free bytes get taken.
    for (std::size_t piece = sizeof block; piece > 0; piece /= 2) {
        while (::write(fd, block, piece) == ssize_t(piece)) {
        }
    }
    ::close(fd);
}

void FullFileSystem::release()
{
    // The size limit and the signal handling are restored in that order.
    if (unlimited_) {
        ::setrlimit(RLIMIT_FSIZE, &*unlimited_);
        ::sigaction(SIGXFSZ, &signalAction_, nullptr);
        unlimited_.reset();
    }
    if (mounted_)
        QFile::remove(filePath(FillerName));
}

} // namespace rv
