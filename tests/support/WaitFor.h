#pragma once

#include <QDeadlineTimer>
#include <chrono>
#include <functional>
#include <thread>

namespace rv::testing {

// Waits, without pumping, until done() or twenty seconds have passed: a guard against a
// hang, never a measure of time.
inline bool waitFor(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

} // namespace rv::testing
