#pragma once

#include "SafeFileCopy.h"

#include <QString>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace rv {

class PendingFileCopy;

// Makes file copies on a few worker threads at once. Copying in the kernel runs at the
// speed of one core's memory copy; several files at a time use the others. The copies are
// handed over under our own lock, which ThreadSanitizer sees (it cannot see Qt's).
class BackgroundFileCopier {
public:
    explicit BackgroundFileCopier(int workers = defaultWorkers());
    // Waits for the copies under way and those queued; the ones not placed are removed.
    ~BackgroundFileCopier();
    BackgroundFileCopier(const BackgroundFileCopier&) = delete;
    BackgroundFileCopier& operator=(const BackgroundFileCopier&) = delete;

    // Starts copying source to target (see PendingFileCopy for placing it and for open).
    std::shared_ptr<PendingFileCopy> copy(const QString& source, const QString& target,
                                          SourceOpener open = {});
    // The worker threads; none when none could be started, and copy() then copies itself.
    int workers() const { return static_cast<int>(threads_.size()); }

    // The cores, at least two and at most four: beyond that the caller's own work per file
    // is the limit.
    static int defaultWorkers();

private:
    void work();

    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::shared_ptr<PendingFileCopy>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace rv
