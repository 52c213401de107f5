/*
 * Frees handed-over sequences on a single worker thread. dispose queues a sequence under the mutex
 * and wakes the worker, which takes them one at a time and destroys each with the lock released.
 * The destructor sets finishing_, and the worker returns only once the queue is empty.
 */
#include "SequenceDisposal.h"

namespace rv::model {

SequenceDisposal::SequenceDisposal() : worker_([this] { work(); }) {}

SequenceDisposal::~SequenceDisposal()
{
    {
        const std::lock_guard lock(mutex_);
        finishing_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void SequenceDisposal::dispose(LoadedSequence sequence)
{
    {
        const std::lock_guard lock(mutex_);
        pending_.push_back(std::move(sequence));
    }
    wake_.notify_one();
}

void SequenceDisposal::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return finishing_ || !pending_.empty(); });
        // Reached with nothing pending only after finishing_ is set, since the queue is drained
        // before the worker stops.
        if (pending_.empty())
            return;
        {
            // Freed outside the lock, so that handing over never waits for it.
            const LoadedSequence freed = std::move(pending_.front());
            pending_.pop_front();
            // Released before freed goes out of scope, so dispose can queue more while the
            // sequence is destroyed.
            lock.unlock();
        }
        lock.lock();
    }
}

} // namespace rv::model
