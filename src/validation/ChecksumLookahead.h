#pragma once

#include "DocumentHash.h"
#include "ISponsorObject.h"
#include "submission/SequenceLocation.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace rv {

// One document the validation will hash, in the order it will ask for it.
struct LookaheadDocument {
    QString path;     // as the backbone names it: its folder, "/" and the href
    QString href;     // for the same refusal the validation applies
    QString hashPath; // the path the validation hashes
};

// Hashes the documents of a backbone on worker threads a bounded number of turns ahead of
// the validation, which takes each result at its turn and logs as it always did. A document
// the validation would refuse is never opened here. Destroying it drops the work under way
// and joins every worker.
class ChecksumLookahead : private ISponsorObject {
public:
    ChecksumLookahead(std::vector<LookaheadDocument> documents, SequenceLocation where,
                      int workers = defaultWorkers(), int window = 0);
    ~ChecksumLookahead() override;
    ChecksumLookahead(const ChecksumLookahead&) = delete;
    ChecksumLookahead& operator=(const ChecksumLookahead&) = delete;

    // The hash of the next document with this path, waiting for it with the window's
    // messages pumped; nothing when it was not hashed ahead (the caller hashes it then).
    // Documents passed over are dropped.
    std::optional<DocumentHash> take(const QString& hashPath);

    int workers() const { return static_cast<int>(threads_.size()); }
    // The cores, at most eight.
    static int defaultWorkers();

private:
    struct Slot {
        bool done = false;
        std::optional<DocumentHash> hash; // empty when refused
    };

    bool IsCanceled() override { return stopping_.load(std::memory_order_relaxed); }
    void work();
    // Whether a worker may start another document.
    bool startable() const;
    // Called with the lock held after the window moved.
    void wakeIdleWorkers();

    static constexpr std::size_t kNoTurn = static_cast<std::size_t>(-1);

    const std::vector<LookaheadDocument> documents_;
    const SequenceLocation where_;
    const std::size_t window_;
    std::mutex mutex_;
    std::condition_variable startableChanged_;
    std::condition_variable slotDone_;
    std::vector<Slot> slots_;
    std::size_t turn_ = 0;            // the first document not yet taken
    std::size_t nextStart_ = 0;       // the first document no worker has started
    std::size_t waitedFor_ = kNoTurn; // the turn take() waits for
    int idleWorkers_ = 0;
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> threads_;
};

} // namespace rv
