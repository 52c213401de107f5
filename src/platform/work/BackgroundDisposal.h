#pragma once

#include "platform/work/WorkerQueue.h"

#include <memory>

namespace rv {

// Frees what is handed over, in turn, on a thread of its own that lasts as long as the
// program: whoever is done with a large structure (backbones read or validated, the content a
// model was written from) goes on at once instead of waiting for its many blocks to be freed. What
// is still pending when the program ends is freed then.
class BackgroundDisposal {
public:
    template <class T> static void dispose(T value)
    {
        instance().push(std::make_unique<Held<T>>(std::move(value)));
    }
    // The same, and what is freed is then handed back to the system: for what is so large
    // that the program would otherwise stay that much larger (a submission's model).
    template <class T> static void disposeReturningMemory(T value)
    {
        auto held = std::make_unique<Held<T>>(std::move(value));
        held->returnsMemory = true;
        instance().push(std::move(held));
    }

    BackgroundDisposal(const BackgroundDisposal&) = delete;
    BackgroundDisposal& operator=(const BackgroundDisposal&) = delete;

private:
    struct Disposable {
        virtual ~Disposable() = default;
        bool returnsMemory = false;
    };
    template <class T> struct Held final : Disposable {
        explicit Held(T held) : value(std::move(held)) {}
        T value;
    };

    BackgroundDisposal();
    static BackgroundDisposal& instance();
    void push(std::unique_ptr<Disposable> disposable) { queue_.push(std::move(disposable)); }

    WorkerQueue<std::unique_ptr<Disposable>> queue_; // one thread: freed in the order handed over
};

} // namespace rv
