#include "base/Seams.h"

#include <chrono>

namespace {

// Counting from program start keeps the whole seconds small, so the end screen's float copy of
// them stays exact however long the machine has been up.
const std::chrono::steady_clock::time_point programStart = std::chrono::steady_clock::now();

bool steadyFrequency(int64_t* ticksPerSecond)
{
    *ticksPerSecond = 1000000000;
    return true;
}

int64_t steadyCounter()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now() - programStart)
        .count();
}

} // namespace

bool (*Seams::queryFrequency)(int64_t*) = steadyFrequency;
int64_t (*Seams::queryCounter)() = steadyCounter;
void (*Seams::soundCall)(const char*) = nullptr;
bool Seams::noWindowRecordsOnly = false;
bool Seams::framesAsBefore = false;
