#pragma once

#include <QtGlobal>
#include <chrono>
#include <functional>

namespace rv {

// How long a web fetch may take and how large its body may grow, and when the user wants it
// to stop; the fetch ends with an error as soon as any of these is passed.
struct FetchLimits {
    // A body with no expected size may be this large.
    static constexpr qint64 DefaultMaxBytes = qint64(2) * 1024 * 1024 * 1024;

    qint64 maxBytes = DefaultMaxBytes;
    // Longest pause without data, and longest whole fetch.
    std::chrono::milliseconds inactivity{60000};
    std::chrono::milliseconds overall{30 * 60 * 1000};
    // Asked several times a second while the fetch waits; true ends it.
    std::function<bool()> stopRequested;

    // The largest body accepted for a document the model says has expectedBytes: twice
    // that and 1 MiB more, since the model's size may be somewhat off; the default
    // when the model gives no size.
    static qint64 maxBytesFor(qint64 expectedBytes)
    {
        if (expectedBytes <= 0 || expectedBytes > DefaultMaxBytes)
            return DefaultMaxBytes;
        return 2 * expectedBytes + 1024 * 1024;
    }
};

} // namespace rv
