#pragma once

// What a benchmark reads of its own process's use of the machine: processor time with that of
// the programs it waited for, resident memory and its peak as the system counts them, and the
// heap in use as the allocator counts it.
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <sys/resource.h>

namespace rv {

// User and system time of this process's threads and of the child processes it has waited
// for, in seconds: the peers of a benchmark are often other programs.
inline double cpuSecondsWithChildren()
{
    double seconds = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        if (::getrusage(who, &usage) == 0)
            seconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return seconds;
}

// In bytes; 0 where the system does not tell.
struct ResidentMemory {
    long long current = 0;
    long long peak = 0; // since the process started or since resetPeakMemory()
};

inline ResidentMemory residentMemory()
{
    ResidentMemory memory;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        long long kilobytes = 0;
        while (std::fgets(line, sizeof line, status)) {
            if (std::sscanf(line, "VmRSS: %lld kB", &kilobytes) == 1)
                memory.current = kilobytes * 1024;
            else if (std::sscanf(line, "VmHWM: %lld kB", &kilobytes) == 1)
                memory.peak = kilobytes * 1024;
        }
        std::fclose(status);
    }
    return memory;
}

// Starts the peak over from the present size; false where the system does not allow it.
inline bool resetPeakMemory()
{
    std::FILE* refs = std::fopen("/proc/self/clear_refs", "w");
    if (!refs)
        return false;
    const bool written = std::fputs("5", refs) >= 0;
    return std::fclose(refs) == 0 && written;
}

// Bytes handed out by the allocator and not given back, in every arena and in blocks of their
// own mapping.
inline long long heapInUse()
{
    const struct mallinfo2 heap = ::mallinfo2();
    return static_cast<long long>(heap.uordblks + heap.hblkhd);
}

} // namespace rv
