#pragma once

#include <functional>

namespace rv::model {

// Runs task(0) to task(count - 1) on the calling thread and up to one helper thread per
// further core, and returns once every task has run (no helper outlives the call). The
// first exception a task throws is rethrown then.
void runInParallel(int count, const std::function<void(int)>& task);

} // namespace rv::model
