#pragma once

// Waiting for what other threads or processes bring about in their own time, such as a thread
// the system still lists for a moment after it was joined.
#include <QDeadlineTimer>
#include <chrono>
#include <functional>
#include <thread>

namespace rv::testing {

// True as soon as the condition holds; false when it still does not after the deadline, which
// lies far beyond any wait a loaded machine makes.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds deadline = std::chrono::seconds(60))
{
    const QDeadlineTimer until(deadline);
    while (!condition()) {
        if (until.hasExpired())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace rv::testing
