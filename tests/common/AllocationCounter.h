#pragma once

#include <cstddef>

// Counts the heap allocations made on one thread. A program that links AllocationCounter.cpp has
// its global operator new and delete replaced by counting ones (every form, so nothing in the
// process pairs one runtime's new with another's delete); the GL driver's own threads are not
// counted. Under a sanitizer its runtime may take operator new over: `sees()` tells.
namespace AllocationCounter {

// Starts counting on the calling thread, from zero.
void start();
// Stops counting; returns how many allocations the counting thread made since start.
long stop();
// Size in bytes of the first allocation counted since start, to tell who it was.
std::size_t firstSize();
// Whether this program's operator new is the counting one: one allocation counted as one.
bool sees();

} // namespace AllocationCounter
