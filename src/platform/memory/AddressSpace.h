// A process whose address space is limited (ulimit -v). The heap keeps then to two arenas, since each
// thread's own arena would reserve 64 MiB of it, and the player learns before it opens the display
// whether the limit leaves room for the threads of the display's renderer (each reserves its stack),
// instead of failing somewhere inside the driver, where a failed allocation is a crash. Relies on glibc's
// mallopt and getrlimit.
#pragma once
#include <cstdint>

namespace platform
{
struct AddressSpace
{
    uint64_t limit = 0;  // bytes; 0: no limit
    uint64_t needed = 0; // bytes the player needs on this machine, with the heap as set here
};

// Call once, before any thread starts.
AddressSpace FitHeapToAddressSpace();
} // namespace platform
