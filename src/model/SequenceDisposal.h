#pragma once

#include "SequenceLoader.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace rv::model {

// Frees the sequences handed over, in turn, on a thread of its own: reading the next
// sequence need not wait for the backbones of the last one to be freed. Destroying it waits
// until everything handed over is freed.
class SequenceDisposal {
public:
    SequenceDisposal();
    ~SequenceDisposal();
    SequenceDisposal(const SequenceDisposal&) = delete;
    SequenceDisposal& operator=(const SequenceDisposal&) = delete;

    void dispose(LoadedSequence sequence);

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<LoadedSequence> pending_;
    bool finishing_ = false;
    std::jthread worker_; // last, so that it starts once the rest is made
};

} // namespace rv::model
