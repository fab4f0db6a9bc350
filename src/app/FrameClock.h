#pragma once

#include <cstdint>

// The frame timer: one global set of values, advanced once at the start of every idle callback.
struct FrameClock {
    // Ticks per second of the counter; 0 when the machine has none (then GLUT's milliseconds serve).
    static int64_t frequency;
    // Counter reading at the previous tick, in counter ticks.
    static int64_t previousCount;
    // GLUT_ELAPSED_TIME at the previous tick, milliseconds; used only without a counter.
    static int previousMilliseconds;
    static bool initialised;
    // Seconds between the last two ticks, never more than maxDelta. The time step of every update.
    static float delta;
    // Whole seconds of the last reading. Only differences mean anything (the end screen's guard).
    static int seconds;

    static constexpr float maxDelta = 0.03f;

    static void tick();

    // Reads the time through Seams::queryFrequency, queryCounter and elapsedMilliseconds.
    // Back to the never-ticked state (tests).
    static void reset();
};
