#pragma once

#include <functional>

namespace rv::model {

// Runs task(0) to task(count - 1) on the calling thread and helper threads, as many in all
// as the one rule for workers gives (WorkAheadCore::defaultWorkers), and returns once every
// task has run (no helper outlives the call). The first exception a task throws is rethrown
// then. A fork-join, not a WorkAhead: the caller works beside the helpers and waits for them
// all; there is no taker to run ahead of.
void runInParallel(int count, const std::function<void(int)>& task);

} // namespace rv::model
