#pragma once

#include "SequenceLoader.h"

#include <QStringList>
#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace rv::model {

// Loads the sequences of one application on worker threads, several at a time and the
// earliest first, and hands each over in number order as soon as it is ready. No worker
// outlives the object: destroying it stops handing out work and joins them.
class SequenceLoads {
public:
    SequenceLoads(const SequenceLoader& loader, const QStringList& numbers);
    ~SequenceLoads();
    SequenceLoads(const SequenceLoads&) = delete;
    SequenceLoads& operator=(const SequenceLoads&) = delete;

    // Waits for the sequence at this position of numbers; rethrows what its load threw.
    LoadedSequence take(int position);

private:
    void work();

    const SequenceLoader& loader_;
    const QStringList numbers_;
    std::vector<std::promise<LoadedSequence>> promises_;
    std::vector<std::future<LoadedSequence>> futures_;
    std::atomic<int> next_{0};
    std::atomic<bool> stopped_{false};
    std::vector<std::jthread> workers_; // last, so that they are joined first
};

} // namespace rv::model
