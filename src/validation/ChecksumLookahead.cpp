#include "ChecksumLookahead.h"

#include "platform/ModalSeam.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace rv {

namespace {

// Well below the 50 ms within which the window must answer.
constexpr auto kPumpInterval = std::chrono::milliseconds(20);
// Turns ahead per worker: enough to keep them busy across a run of small documents, while
// only the workers' own read buffers hold file data.
constexpr int kTurnsPerWorker = 4;

} // namespace

ChecksumLookahead::ChecksumLookahead(std::vector<LookaheadDocument> documents,
                                     SequenceLocation where, int workers, int window)
    : documents_(std::move(documents)), where_(std::move(where)),
      window_(static_cast<std::size_t>(
          std::max(1, window > 0 ? window : kTurnsPerWorker * std::max(1, workers)))),
      slots_(documents_.size())
{
    const auto count =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(0, workers)), documents_.size());
    threads_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        try {
            threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            break; // fewer workers, or none: take() then leaves the hashing to the caller
        }
    }
}

ChecksumLookahead::~ChecksumLookahead()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    startableChanged_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

int ChecksumLookahead::defaultWorkers()
{
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, 8U));
}

bool ChecksumLookahead::startable() const
{
    const std::size_t next = std::max(nextStart_, turn_);
    return next < documents_.size() && next < turn_ + window_;
}

void ChecksumLookahead::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idleWorkers_;
        startableChanged_.wait(lock, [this] {
            return stopping_ || startable() || std::max(nextStart_, turn_) >= documents_.size();
        });
        --idleWorkers_;
        if (stopping_ || !startable())
            return;
        const std::size_t index = std::max(nextStart_, turn_);
        nextStart_ = index + 1;
        lock.unlock();
        const LookaheadDocument& document = documents_[index];
        std::optional<DocumentHash> hash;
        try {
            if (documentRefusal(document.path, document.href, where_) == DocumentRefusal::None)
                hash = hashDocument(document.hashPath, where_, this, false);
        } catch (...) {
            // Out of memory, say: the document is hashed at its turn, where that is a finding.
            hash.reset();
        }
        lock.lock();
        slots_[index].done = true;
        slots_[index].hash = std::move(hash);
        // Waking costs more than hashing a small document: only the turn that is waited for.
        if (waitedFor_ == index)
            slotDone_.notify_one();
    }
}

std::optional<DocumentHash> ChecksumLookahead::take(const QString& hashPath)
{
    std::unique_lock lock(mutex_);
    if (threads_.empty())
        return std::nullopt;
    // Only within the window: a path that was never predicted costs no long search.
    const std::size_t end = std::min(documents_.size(), turn_ + window_);
    std::size_t index = turn_;
    while (index < end && documents_[index].hashPath != hashPath)
        ++index;
    if (index == end)
        return std::nullopt;
    for (std::size_t passed = turn_; passed < index; ++passed)
        slots_[passed].hash.reset();
    turn_ = index;
    wakeIdleWorkers();
    if (!slots_[index].done) {
        waitedFor_ = index;
        while (!slotDone_.wait_for(lock, kPumpInterval, [&] { return slots_[index].done; })) {
            lock.unlock();
            DoEvents();
            lock.lock();
        }
        waitedFor_ = kNoTurn;
    }
    std::optional<DocumentHash> hash = std::move(slots_[index].hash);
    slots_[index].hash.reset();
    turn_ = index + 1;
    wakeIdleWorkers();
    return hash;
}

void ChecksumLookahead::wakeIdleWorkers()
{
    if (idleWorkers_ > 0 && startable())
        startableChanged_.notify_all();
}

} // namespace rv
