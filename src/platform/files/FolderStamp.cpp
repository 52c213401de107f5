#include "platform/files/FolderStamp.h"

#include <QFile>
#include <sys/stat.h>
#include <time.h>

namespace rv {

namespace {

// Longer than any file system's timestamp step and the lag of the coarse clock they use.
constexpr long long kSettledSeconds = 3;

} // namespace

std::optional<FolderStamp> FolderStamp::of(const QString& folder)
{
    struct stat status {};
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    FolderStamp stamp;
    stamp.device_ = status.st_dev;
    stamp.inode_ = status.st_ino;
    stamp.changedSeconds_ = status.st_ctim.tv_sec;
    stamp.changedNanoseconds_ = status.st_ctim.tv_nsec;
    return stamp;
}

std::optional<FolderStamp> FolderStamp::settled(const QString& folder,
                                                std::optional<long long> nowSeconds)
{
    if (!nowSeconds) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        nowSeconds = now.tv_sec;
    }
    std::optional<FolderStamp> stamp = of(folder);
    // A change in the future of this clock is as unsettled as a recent one.
    if (stamp && stamp->changedSeconds_ > *nowSeconds - kSettledSeconds)
        return std::nullopt;
    return stamp;
}

bool FolderStamp::isCurrent(const QString& folder) const
{
    const std::optional<FolderStamp> now = of(folder);
    return now && *now == *this;
}

} // namespace rv
