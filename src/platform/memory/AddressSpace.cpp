#include "platform/memory/AddressSpace.h"

#include <malloc.h>
#include <sys/resource.h>
#include <thread>

namespace platform
{
namespace
{
constexpr int LIMITED_ARENAS = 2;
// What the program, its libraries and the software renderer's first context take, with two arenas.
constexpr uint64_t BASE_NEEDED = uint64_t(512) << 20;
constexpr uint64_t DEFAULT_STACK = uint64_t(8) << 20; // what threads get when the stack is unlimited

uint64_t Limit(int resource)
{
    struct rlimit limit = {};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 0;
    return limit.rlim_cur;
}
} // namespace

AddressSpace FitHeapToAddressSpace()
{
    AddressSpace space;
    space.limit = Limit(RLIMIT_AS);
    if (space.limit == 0)
        return space;
    mallopt(M_ARENA_MAX, LIMITED_ARENAS);
    const uint64_t stack = Limit(RLIMIT_STACK) != 0 ? Limit(RLIMIT_STACK) : DEFAULT_STACK;
    // The software renderer draws with a thread for each processor.
    space.needed = BASE_NEEDED + stack * std::max(1u, std::thread::hardware_concurrency());
    return space;
}
} // namespace platform
