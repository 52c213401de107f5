#pragma once

#include "platform/files/SafeFileCopy.h"
#include "platform/work/WorkerQueue.h"

#include <QString>
#include <memory>

namespace rv {

class PendingFileCopy;

// Makes file copies on a few worker threads at once. Copying in the kernel runs at the
// speed of one core's memory copy; several files at a time use the others.
class BackgroundFileCopier {
public:
    explicit BackgroundFileCopier(int workers = defaultWorkers());
    // Waits for the copies under way and those queued; the ones not placed are removed.
    ~BackgroundFileCopier() = default;
    BackgroundFileCopier(const BackgroundFileCopier&) = delete;
    BackgroundFileCopier& operator=(const BackgroundFileCopier&) = delete;

    // Starts copying source to target (see PendingFileCopy for placing it and for open).
    std::shared_ptr<PendingFileCopy> copy(const QString& source, const QString& target,
                                          SourceOpener open = {});
    // The worker threads; none when none could be started, and copy() then copies itself.
    int workers() const { return queue_.workers(); }

    // The cores, at least two and at most four: beyond that the caller's own work per file
    // is the limit.
    static int defaultWorkers();

private:
    // An unplaced copy is removed as its last holder lets go, outside the queue's lock.
    WorkerQueue<std::shared_ptr<PendingFileCopy>> queue_;
};

} // namespace rv
