#pragma once

// Replaces the global operator new/delete for the whole test program; counts allocations only
// while counting is on.
namespace CountingAllocator {

void startCounting();
// Stops and returns how many allocations were made since startCounting.
long stopCounting();

} // namespace CountingAllocator
