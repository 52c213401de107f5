#pragma once

#include "platform/automation/AutomationError.h"
#include "platform/files/SafeFileCopy.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace rv {

// A file copy made on a worker thread into a temporary file beside its target, and put in
// the target's place later, by the thread that asked for it, in whatever order that thread
// keeps. A copy that is never placed leaves nothing behind.
class PendingFileCopy {
public:
    // Without an opener the source is opened as it is named.
    PendingFileCopy(QString source, QString target, SourceOpener open = {});
    ~PendingFileCopy();
    PendingFileCopy(const PendingFileCopy&) = delete;
    PendingFileCopy& operator=(const PendingFileCopy&) = delete;

    const QString& source() const noexcept { return source_; }
    const QString& target() const noexcept { return target_; }

    // Worker side: makes the copy unless it was dropped; a failure is kept for place().
    void run() noexcept;
    // Whether the copy has been made (or has failed, or was dropped), without waiting.
    bool finished() const noexcept { return done_.load(std::memory_order_acquire); }
    // The same, waiting up to timeout.
    bool waitFor(std::chrono::milliseconds timeout);
    // Waits for the copy, then puts it in the target's place. Raises the copy's failure or
    // the placement's as AutomationError; the target then stays as it was.
    void place();
    // The copy will not be placed: one not yet started is skipped, one under way stops at
    // its next chunk, one made is removed. Does not wait for the worker.
    void drop() noexcept;

private:
    void wait();

    const QString source_;
    const QString target_;
    const SourceOpener open_;
    std::mutex mutex_;
    std::condition_variable finished_;
    std::atomic<bool> done_ = false;
    bool dropped_ = false;
    std::stop_source stop_; // requested by drop(); the worker looks between chunks
    std::unique_ptr<ReplacingFile> file_;
    std::optional<AutomationError> failure_;
};

} // namespace rv
