/*
 * Frees objects on one worker thread so callers never wait for a destructor. push queues an object
 * under the mutex and wakes the worker, which takes items one at a time and destroys each one with
 * the lock released. On destruction the worker empties the queue before it ends, so every object
 * that was pushed is freed.
 */
#include "BackgroundDisposal.h"

#include "FreedMemory.h"

namespace rv {

BackgroundDisposal::BackgroundDisposal() : worker_([this] { work(); }) {}

BackgroundDisposal::~BackgroundDisposal()
{
    {
        const std::lock_guard lock(mutex_);
        finishing_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

BackgroundDisposal& BackgroundDisposal::instance()
{
    // A function-local static: built on first use and destroyed at program exit, which joins the
    // worker.
    static BackgroundDisposal disposal;
    return disposal;
}

void BackgroundDisposal::push(std::unique_ptr<Disposable> disposable)
{
    {
        const std::lock_guard lock(mutex_);
        pending_.push_back(std::move(disposable));
    }
    wake_.notify_one();
}

void BackgroundDisposal::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return finishing_ || !pending_.empty(); });
        // The worker ends only once finishing is set and the queue is empty, so the destructor's
        // join waits for every pending item.
        if (pending_.empty())
            return;
        std::unique_ptr<Disposable> freed = std::move(pending_.front());
        pending_.pop_front();
        // Freed outside the lock, so that handing over never waits for it.
        lock.unlock();
        const bool returnsMemory = freed->returnsMemory;
        freed.reset();
        if (returnsMemory)
            returnFreedMemory();
        lock.lock();
    }
}

} // namespace rv
