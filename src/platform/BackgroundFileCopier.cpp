#include "BackgroundFileCopier.h"

#include "PendingFileCopy.h"

#include <QThread>
#include <algorithm>
#include <system_error>

namespace rv {

BackgroundFileCopier::BackgroundFileCopier(int workers)
{
    const int count = std::max(1, workers);
    threads_.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        try {
            threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            break; // fewer workers, or none
        }
    }
}

BackgroundFileCopier::~BackgroundFileCopier()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

std::shared_ptr<PendingFileCopy>
BackgroundFileCopier::copy(const QString& source, const QString& target, SourceOpener open)
{
    auto pending = std::make_shared<PendingFileCopy>(source, target, std::move(open));
    if (threads_.empty()) {
        pending->run(); // without a worker the copy would never be made
        return pending;
    }
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(pending);
    }
    queued_.notify_one();
    return pending;
}

void BackgroundFileCopier::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // The queue is emptied before the workers end: a copy asked for is made.
        if (queue_.empty())
            return;
        std::shared_ptr<PendingFileCopy> next = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        next->run();
        next.reset(); // an unplaced copy is removed outside the lock
        lock.lock();
    }
}

int BackgroundFileCopier::defaultWorkers()
{
    return std::clamp(QThread::idealThreadCount(), 2, 4);
}

} // namespace rv
