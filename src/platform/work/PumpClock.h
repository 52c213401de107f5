#pragma once

#include <QElapsedTimer>
#include <QtGlobal>
#include <functional>

namespace rv {

// When a long loop on the window's thread should look at the window's messages again: once
// an interval has passed, whatever the number of steps in it, as a look costs more than a
// small step.
class PumpClock {
public:
    // Milliseconds since some start, for a clock of the test's own.
    using Now = std::function<qint64()>;

    // Well below the 50 ms within which the window must answer.
    static constexpr qint64 kIntervalMs = 20;

    explicit PumpClock(qint64 intervalMs = kIntervalMs, Now now = {});

    // True once the interval has passed since the start or the last time it was true.
    bool due();
    // Pumps the window's messages when due; true when it did.
    bool pumpIfDue();

private:
    qint64 now() const;

    const qint64 intervalMs_;
    const Now now_;
    QElapsedTimer timer_;
    qint64 last_ = 0;
};

} // namespace rv
