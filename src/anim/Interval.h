#pragma once

// A clock for one pass of fixed length that runs forwards or backwards, once, n times or forever,
// stepped by the frame time. Held and deleted through base pointers.
class Interval {
public:
    Interval(float duration, int loops);
    virtual ~Interval();

    // Rewinds and plays one pass (loops becomes 1 whatever it was).
    virtual void start();
    // Jumps to the end of the pass and marks the interval finished; loops is left alone.
    virtual void finish();
    // Moves the time by dt * rate (dt in seconds). True when the interval ran in this call (also on
    // the call that finishes it); false when paused, finished or stopped. Never loops forever:
    // a huge or non-finite step or a duration of 0 or less settles in constant time. A step that
    // gives no number (NaN) leaves the time where it was.
    virtual bool advance(float dt);

    float duration; // seconds per pass; meaningful above 0
    float time = 0; // seconds into the pass, kept within 0..duration
    float rate = 1; // multiplier of every step; negative plays backwards
    int loops;      // passes still to play: 0 stopped, 1 last pass, -1 forever, n > 1
    int loopsDone = 0; // wraps since the last start
    bool paused = false;
    bool finished = false;
};
