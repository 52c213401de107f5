#pragma once

// Waiting for the background disposal, so that the memory measured after a model build holds
// only what the build keeps.
#include "platform/work/BackgroundDisposal.h"

#include <future>
#include <memory>
#include <utility>

namespace rv {

// Returns once everything handed to the background disposal so far is freed: it frees in
// turn, so a marker handed over now is freed after all of it.
inline void waitForBackgroundDisposal()
{
    // The marker owns the promise, which must outlive the call that fulfils it.
    struct Marker {
        explicit Marker(std::shared_ptr<std::promise<void>> freed) : freed_(std::move(freed)) {}
        Marker(Marker&& other) noexcept = default;
        Marker& operator=(Marker&&) = delete;
        ~Marker()
        {
            if (freed_)
                freed_->set_value();
        }

    private:
        std::shared_ptr<std::promise<void>> freed_;
    };
    auto freed = std::make_shared<std::promise<void>>();
    std::future<void> done = freed->get_future();
    BackgroundDisposal::dispose(Marker(std::move(freed)));
    done.wait();
}

} // namespace rv
