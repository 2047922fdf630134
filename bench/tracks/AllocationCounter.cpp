/*
 * Counts calls to operator new in a shared atomic total and a per-thread one, while malloc and
 * free manage the memory.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long> g_allocations{0};
thread_local long t_allocations = 0;
} // namespace

long AllocationCount()
{
    return g_allocations.load(std::memory_order_relaxed);
}

long ThreadAllocationCount()
{
    return t_allocations;
}

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    ++t_allocations;
    // malloc(0) may return null, which would end in bad_alloc here, so zero becomes one byte.
    if (void* p = std::malloc(size ? size : 1))
    {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
