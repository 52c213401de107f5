#include "platform/work/WorkAheadCore.h"

#include "platform/work/PumpClock.h"

#include <QThread>
#include <algorithm>
#include <chrono>

namespace rv {

namespace {

// A waiting taker runs its wait callback (the window's messages) as often as a long loop does.
constexpr std::chrono::milliseconds kWaitSlice{PumpClock::kIntervalMs};
// Positions ahead per worker: enough to keep them busy across a run of small ones.
constexpr std::size_t kWindowPerWorker = 8;

} // namespace

WorkAheadCore::WorkAheadCore(std::size_t count, Run run, Cost cost, WorkAheadLimits limits,
                             Drop drop)
    : count_(count), run_(std::move(run)), cost_(std::move(cost)), drop_(std::move(drop)),
      workers_(limits.workers > 0 ? limits.workers : defaultWorkers()),
      window_(limits.window > 0 ? limits.window : std::size_t(workers_) * kWindowPerWorker),
      budget_(limits.bytes > 0 ? limits.bytes : WorkAheadLimits::kDefaultBytes), waitedFor_(count),
      states_(count, State::Waiting), costs_(count, cost_ ? -1 : 0)
{
    const int threads = int(std::min<std::size_t>(std::size_t(workers_), count_));
    pool_.setMaxThreadCount(std::max(1, threads));
    // As many tasks as threads, each taking positions until none is left: none ever
    // waits in the pool's queue.
    for (int i = 0; i < threads; ++i)
        pool_.start([this] { work(); });
}

WorkAheadCore::~WorkAheadCore()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.request_stop();
    workerWake_.notify_all();
    pool_.waitForDone();
}

int WorkAheadCore::defaultWorkers()
{
    return std::clamp(QThread::idealThreadCount(), 1, 8);
}

qint64 WorkAheadCore::bytesInFlight() const
{
    const std::lock_guard lock(mutex_);
    return inFlight_;
}

qint64 WorkAheadCore::mostBytesInFlight() const
{
    const std::lock_guard lock(mutex_);
    return mostInFlight_;
}

void WorkAheadCore::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopping_ || next_ >= count_)
            return;
        if (mayBegin()) {
            const std::size_t position = next_;
            next_ = position + 1;
            costNext_ = std::max(costNext_, next_);
            states_[position] = State::Running;
            inFlight_ += costs_[position];
            mostInFlight_ = std::max(mostInFlight_, inFlight_);
            wakeAWorker(); // for the position after it
            lock.unlock();
            run_(position, stop_.get_token());
            lock.lock();
            states_[position] = State::Done;
            if (position < taker_) {
                release(position, false);
                wakeAWorker();
            } else if (position == waitedFor_) {
                takerWake_.notify_one();
            }
            continue;
        }
        if (mayCost()) {
            // Costs are asked in order, several at once: asking may take a look at a file,
            // which would keep every other worker waiting if it were one at a time.
            const std::size_t position = costNext_++;
            lock.unlock();
            const qint64 cost = std::max<qint64>(0, cost_(position));
            lock.lock();
            costs_[position] = cost;
            continue; // begun by whichever worker finds it next
        }
        ++idleWorkers_;
        workerWake_.wait(lock);
        --idleWorkers_;
    }
}

bool WorkAheadCore::mayBegin() const
{
    if (next_ >= count_ || next_ >= taker_ + window_)
        return false;
    const qint64 cost = costs_[next_];
    // Alone, a position runs whatever it costs; otherwise it waits for room.
    return cost >= 0 && (inFlight_ == 0 || inFlight_ + cost <= budget_);
}

bool WorkAheadCore::mayCost() const
{
    // A position asked for its cost may hold a file open: only a few ahead of those begun.
    return cost_ && costNext_ < count_ && costNext_ < next_ + std::size_t(workers_) &&
           costNext_ < taker_ + window_;
}

void WorkAheadCore::wakeAWorker()
{
    if (idleWorkers_ > 0 && (mayBegin() || mayCost()))
        workerWake_.notify_one();
}

void WorkAheadCore::release(std::size_t position, bool taken)
{
    if (states_[position] == State::Done) {
        inFlight_ -= costs_[position];
        states_[position] = State::Released;
        if (!taken && drop_)
            drop_(position);
    } else if (states_[position] == State::Waiting) {
        states_[position] = State::Released;
    }
}

bool WorkAheadCore::waitFor(std::size_t position, const std::function<void()>& whileWaiting)
{
    std::unique_lock lock(mutex_);
    if (position >= count_ || position < taker_ || states_[position] == State::Released)
        return false;
    if (position > taker_) {
        // Positions passed over give back their cost; those not begun never begin.
        for (std::size_t passed = taker_; passed < position; ++passed)
            release(passed, false);
        taker_ = position;
        next_ = std::max(next_, position);
        costNext_ = std::max(costNext_, next_);
        wakeAWorker();
    }
    while (states_[position] != State::Done) {
        waitedFor_ = position;
        const bool done =
            takerWake_.wait_for(lock, kWaitSlice, [&] { return states_[position] == State::Done; });
        waitedFor_ = count_;
        if (!done) {
            lock.unlock();
            if (whileWaiting)
                whileWaiting();
            lock.lock();
        }
    }
    return true;
}

void WorkAheadCore::taken(std::size_t position)
{
    const std::lock_guard lock(mutex_);
    if (position >= count_ || states_[position] != State::Done)
        return;
    release(position, true);
    // The window moves on past it.
    if (taker_ == position)
        ++taker_;
    wakeAWorker();
}

} // namespace rv
