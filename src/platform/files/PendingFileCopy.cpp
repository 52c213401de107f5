/*
 * Stages a copy on a worker thread so the owning thread can place it later. run stores the staged
 * file or the failure under the mutex, then sets done_ and wakes waiters. place waits and commits,
 * and drop sets dropped_, asks the stop token to end the copy and discards any staged file.
 */
#include "platform/files/PendingFileCopy.h"

#include "platform/files/SafeFileCopy.h"

namespace rv {

PendingFileCopy::PendingFileCopy(QString source, QString target, SourceOpener open)
    : source_(std::move(source)), target_(std::move(target)), open_(std::move(open))
{
}

PendingFileCopy::~PendingFileCopy() = default;

void PendingFileCopy::run() noexcept
{
    {
        const std::lock_guard lock(mutex_);
        // A copy dropped before it started is marked done with nothing staged, so waiters still
        // wake.
        if (dropped_) {
            done_.store(true, std::memory_order_release);
            finished_.notify_all();
            return;
        }
    }
    std::unique_ptr<ReplacingFile> file;
    std::optional<AutomationError> failure;
    try {
        file = open_ ? stageFileCopy(source_, target_, open_, stop_.get_token())
                     : stageFileCopy(source_, target_, stop_.get_token());
    } catch (const AutomationError& error) {
        failure = error;
    } catch (const std::exception& error) {
        // Other standard exceptions become permission denied, so place has an AutomationError to
        // raise.
        failure.emplace(ErrPermissionDenied, QString::fromLocal8Bit(error.what()));
    }
    const std::lock_guard lock(mutex_);
    if (!dropped_)
        file_ = std::move(file);
    failure_ = std::move(failure);
    done_.store(true, std::memory_order_release);
    finished_.notify_all();
    // A copy dropped while it ran is removed here, with the file going out of scope.
}

bool PendingFileCopy::waitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    return finished_.wait_for(lock, timeout, [this] { return finished(); });
}

void PendingFileCopy::wait()
{
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return finished(); });
}

void PendingFileCopy::place()
{
    wait();
    if (failure_)
        throw *failure_;
    if (!file_)
        throw AutomationError(ErrPermissionDenied,
                              QStringLiteral("The copy was dropped: %1").arg(target_));
    // The file is moved out first, so a second place finds no file and raises. After a failed
    // commit the file is removed as it goes out of scope.
    const std::unique_ptr<ReplacingFile> file = std::move(file_);
    file->commit();
}

void PendingFileCopy::drop() noexcept
{
    stop_.request_stop();
    // Declared before the lock, so the staged file is removed after the mutex is released.
    std::unique_ptr<ReplacingFile> file;
    const std::lock_guard lock(mutex_);
    dropped_ = true;
    file = std::move(file_);
}

} // namespace rv
