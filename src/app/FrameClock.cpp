#include "app/FrameClock.h"

#include <GL/freeglut.h>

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

int glutMilliseconds()
{
    return glutGet(GLUT_ELAPSED_TIME);
}

} // namespace

int64_t FrameClock::frequency = 0;
int64_t FrameClock::previousCount = 0;
int FrameClock::previousMilliseconds = 0;
bool FrameClock::initialised = false;
float FrameClock::delta = 0;
int FrameClock::seconds = 0;

bool (*FrameClock::queryFrequency)(int64_t*) = steadyFrequency;
int64_t (*FrameClock::queryCounter)() = steadyCounter;
int (*FrameClock::elapsedMilliseconds)() = glutMilliseconds;

void FrameClock::tick()
{
    if (!initialised) {
        int64_t f = 0;
        if (queryFrequency(&f) && f > 0) {
            frequency = f;
            previousCount = queryCounter();
        } else {
            frequency = 0;
        }
        previousMilliseconds = elapsedMilliseconds();
        initialised = true;
    }
    if (frequency > 0) {
        const int64_t reading = queryCounter();
        delta = static_cast<float>(static_cast<double>(reading - previousCount) / static_cast<double>(frequency));
        seconds = static_cast<int>(reading / frequency);
        previousCount = reading;
    } else {
        const int reading = elapsedMilliseconds();
        delta = static_cast<float>(reading - previousMilliseconds) / 1000.0f;
        seconds = reading / 1000;
        previousMilliseconds = reading;
    }
    if (delta > maxDelta)
        delta = maxDelta;
}

void FrameClock::reset()
{
    frequency = 0;
    previousCount = 0;
    previousMilliseconds = 0;
    initialised = false;
    delta = 0;
    seconds = 0;
}
