/*
 * Loads sequences ahead on worker threads. Each worker claims the next position from a shared
 * atomic counter and fulfils that position's promise with the loaded sequence or its exception.
 * take waits on the matching future, so results come back in number order.
 */
#include "SequenceLoads.h"

#include <algorithm>

namespace rv::model {

SequenceLoads::SequenceLoads(const SequenceLoader& loader, const QStringList& numbers)
    : loader_(loader), numbers_(numbers), promises_(static_cast<size_t>(numbers.size()))
{
    for (auto& promise : promises_)
        futures_.push_back(promise.get_future());
    // hardware_concurrency may report 0, so at least one worker starts. There are never more
    // workers than numbers: 8 cores and 3 numbers start 3, and no numbers start none.
    const int cores = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    const int count = std::min(cores, static_cast<int>(numbers.size()));
    for (int i = 0; i < count; ++i)
        workers_.emplace_back([this] { work(); });
}

SequenceLoads::~SequenceLoads()
{
    stopped_ = true;
    workers_.clear();
}

LoadedSequence SequenceLoads::take(int position)
{
    return futures_[static_cast<size_t>(position)].get();
}

void SequenceLoads::work()
{
    for (;;) {
        const int position = next_++;
        if (stopped_ || position >= numbers_.size())
            return;
        auto& promise = promises_[static_cast<size_t>(position)];
        try {
            promise.set_value(loader_.load(numbers_[position]));
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
    }
}

} // namespace rv::model
