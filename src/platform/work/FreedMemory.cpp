/*
 * Trims the heap where glibc is the allocator, and counts each call on any platform.
 */
#include "platform/work/FreedMemory.h"

#include <atomic>
#include <malloc.h>

namespace rv {

namespace {

std::atomic<std::uint64_t> returns{0};

} // namespace

void returnFreedMemory()
{
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
    // A plain count needs no ordering.
    returns.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t freedMemoryReturns()
{
    return returns.load(std::memory_order_relaxed);
}

} // namespace rv
