#pragma once

#include <QThreadPool>
#include <QtGlobal>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <stop_token>
#include <vector>

namespace rv {

// How far work may run ahead of the one who takes its results.
struct WorkAheadLimits {
    int workers = 0;        // threads; 0: WorkAheadCore::defaultWorkers()
    std::size_t window = 0; // positions begun past the one taken last; 0: a few per worker
    qint64 bytes = 0;       // cost of the work begun and not yet taken; 0: kDefaultBytes

    static constexpr qint64 kDefaultBytes = qint64(256) << 20;
};

// The scheduling of WorkAhead, whatever the work gives: positions 0..count-1 are run in
// order on worker threads, within the window past the taker and within the byte budget.
// A position holds its cost from the moment it begins until it is taken or passed over;
// one position may always run alone, however large. Destroying it drops the positions not
// begun, asks the ones under way to stop, and waits for them.
class WorkAheadCore {
public:
    // run must not throw; cost, asked once per position before it begins, neither; drop,
    // called for a position done but passed over (with the lock held), neither.
    using Run = std::function<void(std::size_t position, std::stop_token stop)>;
    using Cost = std::function<qint64(std::size_t position)>;
    using Drop = std::function<void(std::size_t position)>;

    WorkAheadCore(std::size_t count, Run run, Cost cost, WorkAheadLimits limits, Drop drop = {});
    ~WorkAheadCore();
    WorkAheadCore(const WorkAheadCore&) = delete;
    WorkAheadCore& operator=(const WorkAheadCore&) = delete;

    // Waits until position is done, running whileWaiting at least every 20 ms (what that
    // raises passes on, the position staying where it was). Positions before it are passed
    // over. False when position was passed over already.
    bool waitFor(std::size_t position, const std::function<void()>& whileWaiting);
    // Gives back the cost of a position waitFor() reported done.
    void taken(std::size_t position);

    std::size_t count() const { return count_; }
    int workers() const { return workers_; }
    // The cost of the work begun and not yet taken, now and at most so far.
    qint64 bytesInFlight() const;
    qint64 mostBytesInFlight() const;

    // The one rule for how many threads work ahead: the cores this process may use, at
    // most eight, as beyond that the reading of the files is the limit.
    static int defaultWorkers();

private:
    enum class State : unsigned char { Waiting, Running, Done, Released };

    void work();
    // With the lock held: the position gives back its cost and never begins.
    void release(std::size_t position, bool taken);
    // With the lock held: whether a worker may begin next_ now, its cost being known.
    bool mayBegin() const;
    // With the lock held: whether a worker may ask the cost of costNext_ now.
    bool mayCost() const;
    // With the lock held: wakes one idle worker when one could go on. Each wake is a
    // system call, which costs more than the work of a small position.
    void wakeAWorker();

    const std::size_t count_;
    const Run run_;
    const Cost cost_;
    const Drop drop_;
    const int workers_;
    const std::size_t window_;
    const qint64 budget_;

    mutable std::mutex mutex_;
    std::condition_variable workerWake_; // room for a worker to go on, or stopping
    std::condition_variable takerWake_;  // the position the taker waits for is done
    int idleWorkers_ = 0;                // waiting on workerWake_
    std::size_t waitedFor_;              // the position the taker waits for; count_ when none
    std::vector<State> states_;
    std::vector<qint64> costs_; // -1 while not known; 0 without a cost to ask
    std::size_t next_ = 0;      // the first position not begun; only it may begin
    std::size_t costNext_ = 0;  // the first position whose cost was not asked
    std::size_t taker_ = 0;     // the position the taker is at
    qint64 inFlight_ = 0;
    qint64 mostInFlight_ = 0;
    bool stopping_ = false;
    std::stop_source stop_;

    QThreadPool pool_; // last: its threads end before the state above goes
};

} // namespace rv
