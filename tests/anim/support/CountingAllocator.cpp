/*
 * Sends both the single and array forms of new through one malloc-backed helper that keeps the
 * tally, with every delete here ending in free to match.
 */
#include "anim/support/CountingAllocator.h"

#include <cstdlib>
#include <new>

namespace {

bool counting = false;
long allocations = 0;

void* allocate(std::size_t size)
{
    if (counting)
        ++allocations;
    // malloc(0) may return null, which would be taken for exhaustion and throw, so a zero-byte
    // request asks for one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace

void CountingAllocator::startCounting()
{
    allocations = 0;
    counting = true;
}

long CountingAllocator::stopCounting()
{
    counting = false;
    return allocations;
}

void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
