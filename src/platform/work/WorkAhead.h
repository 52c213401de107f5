#pragma once

#include "platform/work/WorkAheadCore.h"

#include <exception>
#include <optional>
#include <utility>

namespace rv {

// Does the work of positions 0..count-1 on worker threads ahead of one taker, who takes
// the results in position order: the look-ahead of a loop that reads many files. Bounded
// by the limits (see WorkAheadCore); what a work throws is thrown to its taker. Destroying
// it drops the work not begun, asks the work under way to stop and waits for it.
template <typename Result> class WorkAhead {
public:
    using Work = std::function<Result(std::size_t position, std::stop_token stop)>;

    WorkAhead(std::size_t count, Work work, WorkAheadCore::Cost cost = {},
              WorkAheadLimits limits = {})
        : work_(std::move(work)), slots_(count),
          core_(
              count, [this](std::size_t position, std::stop_token stop) { run(position, stop); },
              std::move(cost), limits, [this](std::size_t position) { slots_[position] = {}; })
    {
    }

    // The result of position, waiting for it (see WorkAheadCore::waitFor); nothing when
    // it was taken or passed over already.
    std::optional<Result> take(std::size_t position, const std::function<void()>& whileWaiting)
    {
        if (!core_.waitFor(position, whileWaiting))
            return std::nullopt;
        Slot slot = std::exchange(slots_[position], Slot{});
        core_.taken(position);
        if (slot.error)
            std::rethrow_exception(slot.error);
        return std::move(slot.result);
    }

    const WorkAheadCore& core() const { return core_; }

private:
    struct Slot {
        std::optional<Result> result;
        std::exception_ptr error;
    };

    // Written on a worker before the core marks the position done, read by the taker after.
    void run(std::size_t position, std::stop_token stop)
    {
        try {
            slots_[position].result.emplace(work_(position, stop));
        } catch (...) {
            slots_[position].error = std::current_exception();
        }
    }

    const Work work_;
    std::vector<Slot> slots_;
    WorkAheadCore core_; // last: its workers end before the slots go
};

} // namespace rv
