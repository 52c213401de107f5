/*
 * Hands each file copy to a queue of worker threads, which run the copies they take.
 */
#include "platform/work/BackgroundFileCopier.h"

#include "platform/files/PendingFileCopy.h"

#include <QThread>
#include <algorithm>

namespace rv {

BackgroundFileCopier::BackgroundFileCopier(int workers)
    : queue_(std::max(1, workers), [](std::shared_ptr<PendingFileCopy> copy) { copy->run(); })
{
}

std::shared_ptr<PendingFileCopy>
BackgroundFileCopier::copy(const QString& source, const QString& target, SourceOpener open)
{
    // Shared so that the caller can follow the copy while a worker runs it.
    auto pending = std::make_shared<PendingFileCopy>(source, target, std::move(open));
    queue_.push(pending);
    return pending;
}

int BackgroundFileCopier::defaultWorkers()
{
    return std::clamp(QThread::idealThreadCount(), 2, 4);
}

} // namespace rv
