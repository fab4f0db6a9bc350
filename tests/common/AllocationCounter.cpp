/*
 * Replaces the program's global operator new and delete with forms built on malloc and free, and
 * counts what one thread allocates between start and stop. The new operators go through allocate,
 * where the counting is done; the throwing forms turn its null into bad_alloc and the nothrow
 * forms return it. The count lives in plain globals without a lock, so one measurement can run at
 * a time.
 */
#include "common/AllocationCounter.h"

#include <pthread.h>

#include <cstdlib>
#include <new>

namespace {

// Initialised before any code runs, so allocations made during program start-up find counting off.
bool counting = false;
pthread_t countingThread;
long allocations = 0;
std::size_t first = 0;

void* allocate(std::size_t size, std::size_t alignment = 0)
{
    // The flag is tested first because countingThread means nothing until start has set it.
    if (counting && pthread_equal(pthread_self(), countingThread)) {
        // Counted before memory is asked for, so a failed allocation counts too.
        if (allocations++ == 0)
            first = size;
    }
    void* p = nullptr;
    // posix_memalign accepts no alignment below a pointer's size; malloc already satisfies the
    // smaller ones.
    if (alignment > sizeof(void*)) {
        if (posix_memalign(&p, alignment, size ? size : 1) != 0)
            p = nullptr;
    } else {
        // malloc(0) may return null, which would pass for a failure, so a size of 0 asks for one
        // byte.
        p = std::malloc(size ? size : 1);
    }
    return p;
}

void* allocateOrThrow(std::size_t size, std::size_t alignment = 0)
{
    if (void* p = allocate(size, alignment))
        return p;
    throw std::bad_alloc();
}

} // namespace

namespace AllocationCounter {

void start()
{
    allocations = 0;
    first = 0;
    countingThread = pthread_self();
    // Switched on last, when the thread and the zeroed counters are in place.
    counting = true;
}

long stop()
{
    counting = false;
    return allocations;
}

std::size_t firstSize()
{
    return first;
}

bool sees()
{
    static int* volatile kept; // volatile, so the compiler keeps the new and delete
    // Restarts the counters, so calling this during a measurement loses it.
    start();
    kept = new int(3);
    const long counted = stop();
    delete kept;
    return counted == 1;
}

} // namespace AllocationCounter

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return allocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate(size, static_cast<std::size_t>(a));
}
// Memory from malloc and from posix_memalign both goes back through free, so the delete forms can
// ignore size and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
