/*
 * Turns successive clock readings into the time step and the whole seconds other code reads. The
 * first tick chooses between the counter and the millisecond clock, and later ticks keep to that
 * choice until a reset.
 */
#include "app/FrameClock.h"

#include "base/Seams.h"

int64_t FrameClock::frequency = 0;
int64_t FrameClock::previousCount = 0;
int FrameClock::previousMilliseconds = 0;
bool FrameClock::initialised = false;
float FrameClock::delta = 0;
int FrameClock::seconds = 0;

void FrameClock::tick()
{
    // The first tick goes on to measure from these fresh readings, so its delta is close to 0.
    if (!initialised) {
        int64_t f = 0;
        if (Seams::queryFrequency(&f) && f > 0) {
            frequency = f;
            previousCount = Seams::queryCounter();
        } else {
            frequency = 0;
        }
        previousMilliseconds = Seams::elapsedMilliseconds();
        initialised = true;
    }
    if (frequency > 0) {
        const int64_t reading = Seams::queryCounter();
        delta = static_cast<float>(static_cast<double>(reading - previousCount) / static_cast<double>(frequency));
        seconds = static_cast<int>(reading / frequency);
        previousCount = reading;
    } else {
        const int reading = Seams::elapsedMilliseconds();
        delta = static_cast<float>(reading - previousMilliseconds) / 1000.0f;
        seconds = reading / 1000;
        previousMilliseconds = reading;
    }
    // A stall of 0.2 s counts as 0.03 s; the rest is dropped, since the previous reading has
    // already moved on.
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
