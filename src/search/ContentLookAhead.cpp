#include "ContentLookAhead.h"

#include <algorithm>
#include <chrono>

namespace rv {

namespace {
constexpr std::chrono::milliseconds kWaitSlice{20};
constexpr int kWindowPerWorker = 8;
} // namespace

ContentLookAhead::ContentLookAhead(std::vector<std::optional<QString>> hrefs, Test test,
                                   int workers, int window)
    : hrefs_(std::move(hrefs)), test_(std::move(test)), workerCount_(std::max(1, workers)),
      window_(std::size_t(window > 0 ? window : workerCount_ * kWindowPerWorker)),
      results_(hrefs_.size(), -1)
{
    // Positions without a document are known at once.
    for (std::size_t i = 0; i < hrefs_.size(); ++i) {
        if (!hrefs_[i])
            results_[i] = 0;
    }
}

ContentLookAhead::~ContentLookAhead()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    for (std::jthread& worker : workers_)
        worker.request_stop();
    workAllowed_.notify_all();
    workers_.clear();
}

int ContentLookAhead::defaultWorkers()
{
    return std::max(1, int(std::thread::hardware_concurrency()));
}

bool ContentLookAhead::result(std::size_t position, const QString& root, const QString& href,
                              const std::function<void()>& whileWaiting)
{
    if (position >= hrefs_.size() || hrefs_[position] != href)
        return test_(root, href, {});
    std::unique_lock lock(mutex_);
    if (!root_) {
        root_ = root;
        workers_.reserve(std::size_t(workerCount_));
        for (int i = 0; i < workerCount_; ++i)
            workers_.emplace_back([this](std::stop_token stop) { work(stop); });
    } else if (*root_ != root) {
        lock.unlock();
        return test_(root, href, {});
    }
    if (position > loopPosition_) {
        loopPosition_ = position;
        workAllowed_.notify_all();
    }
    while (results_[position] < 0) {
        if (resultReady_.wait_for(lock, kWaitSlice) == std::cv_status::timeout) {
            lock.unlock();
            whileWaiting();
            lock.lock();
        }
    }
    return results_[position] > 0;
}

void ContentLookAhead::work(std::stop_token stop)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        // The next document to test, within the window.
        while (!stopping_ && nextToClaim_ < hrefs_.size() &&
               (!hrefs_[nextToClaim_] || results_[nextToClaim_] >= 0))
            ++nextToClaim_;
        if (stopping_ || nextToClaim_ >= hrefs_.size())
            return;
        if (nextToClaim_ >= loopPosition_ + window_) {
            workAllowed_.wait(lock);
            continue;
        }
        const std::size_t position = nextToClaim_++;
        const QString root = *root_;
        lock.unlock();
        bool found = false;
        try {
            found = test_(root, *hrefs_[position], stop);
        } catch (...) {
            // A failing test is no hit.
        }
        lock.lock();
        results_[position] = found ? 1 : 0;
        resultReady_.notify_all();
    }
}

} // namespace rv
