#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace rv {

// Items handed to a few worker threads, each taken in turn and handled outside the lock.
// Destroying it lets the workers empty the queue first: what was pushed is handled. The items
// are handed over under a std lock, which ThreadSanitizer sees (it cannot see Qt's).
template <class Item> class WorkerQueue {
public:
    // Gets each item by value, so that it also ends outside the lock.
    using Handle = std::function<void(Item)>;

    // Starts up to workers threads; fewer, or none, when the system gives no more.
    WorkerQueue(int workers, Handle handle) : handle_(std::move(handle))
    {
        for (int i = 0; i < workers; ++i) {
            try {
                threads_.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }
    ~WorkerQueue()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }
    WorkerQueue(const WorkerQueue&) = delete;
    WorkerQueue& operator=(const WorkerQueue&) = delete;

    // Queues the item; without a worker it is handled here, as it never would be otherwise.
    void push(Item item)
    {
        if (threads_.empty()) {
            handle_(std::move(item));
            return;
        }
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back(std::move(item));
        }
        wake_.notify_one();
    }

    int workers() const { return static_cast<int>(threads_.size()); }

private:
    void work()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            Item next = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            handle_(std::move(next));
            lock.lock();
        }
    }

    const Handle handle_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Item> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_; // last: started once the rest is made
};

} // namespace rv
