#include "anim/Interval.h"

#include <cmath>

namespace {

// A step rarely spans more than one pass; beyond this many the wrap is done by arithmetic, since
// once time is large enough, time - duration == time and a plain loop would never end.
constexpr int literalWraps = 8;

// Brings a forward time above the duration back into (0, duration].
float wrapForwards(float time, float duration)
{
    if (!(duration > 0))
        return 0;
    for (int i = 0; i < literalWraps; ++i) {
        time -= duration;
        if (!(time > duration))
            return time;
    }
    if (!std::isfinite(time))
        return duration;
    const float rest = std::fmod(time, duration);
    return rest > 0 ? rest : duration;
}

// Brings a backward time below 0 back into [0, duration).
float wrapBackwards(float time, float duration)
{
    if (!(duration > 0))
        return 0;
    for (int i = 0; i < literalWraps; ++i) {
        time += duration;
        if (!(time < 0))
            return time;
    }
    if (!std::isfinite(time))
        return 0;
    const float rest = std::fmod(time, duration);
    return rest < 0 ? rest + duration : 0;
}

} // namespace

Interval::Interval(float duration, int loops) : duration(duration), loops(loops) {}

Interval::~Interval() = default;

void Interval::start()
{
    time = rate < 0 ? duration : 0;
    loopsDone = 0;
    loops = 1;
    paused = false;
    finished = false;
}

void Interval::finish()
{
    finished = true;
    time = rate < 0 ? 0 : duration;
}

bool Interval::advance(float dt)
{
    if (paused || finished || loops == 0)
        return false;
    float next = time + dt * rate;
    // A step that is no number (NaN, or an infinite step at rate 0) does not move the clock.
    if (std::isnan(next))
        next = std::isnan(time) ? 0 : time;
    time = next;

    if (rate < 0 && time < 0) {
        if (loops == 1) {
            finished = true;
            time = 0;
            loops = 0;
            return true;
        }
        if (loops != -1)
            --loops;
        ++loopsDone;
        time = wrapBackwards(time, duration);
        return true;
    }
    if (time > duration) {
        if (loops == 1) {
            finished = true;
            time = duration;
            loops = 0;
            return true;
        }
        if (loops != -1)
            --loops;
        ++loopsDone;
        time = wrapForwards(time, duration);
        return true;
    }
    // A time of minus infinity (a step of minus infinity on a forward clock) would strand the clock
    // for good; a finite negative time on a forward clock is left as it is, as the rule says.
    if (std::isinf(time) && time < 0)
        time = 0;
    return true;
}
