/*
 * Checks a clock, its own timer or a given one, and pumps window messages once an interval has
 * passed.
 */
#include "platform/work/PumpClock.h"

#include "platform/modal/ModalSeam.h"

#include <utility>

namespace rv {

PumpClock::PumpClock(qint64 intervalMs, Now now) : intervalMs_(intervalMs), now_(std::move(now))
{
    timer_.start();
    last_ = this->now();
}

qint64 PumpClock::now() const
{
    return now_ ? now_() : timer_.elapsed();
}

bool PumpClock::due()
{
    const qint64 at = now();
    if (at - last_ < intervalMs_)
        return false;
    // Counting restarts from this look, so one late look does not make the next due early.
    last_ = at;
    return true;
}

bool PumpClock::pumpIfDue()
{
    if (!due())
        return false;
    DoEvents();
    return true;
}

} // namespace rv
