#pragma once

#include <cstdint>

namespace rv {

// Hands the memory the program has freed back to the system, as far as it can: the allocator
// keeps freed blocks for later, so a process that freed a large structure would otherwise stay
// as large as it was. It walks the whole heap, which takes long on a large one: never call it
// on the window's thread.
void returnFreedMemory();

// How often freed memory has been handed back since the program started.
std::uint64_t freedMemoryReturns();

} // namespace rv
