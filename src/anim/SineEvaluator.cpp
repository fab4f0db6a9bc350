#include "anim/SineEvaluator.h"

#include "anim/Interval.h"
#include "anim/Sine.h"

#include <cmath>

SineEvaluator::SineEvaluator(float period, float phase) : period(period), phase(phase) {}

float SineEvaluator::evaluate(float, const Interval& interval) const
{
    // The game's pi is 3.14159, not the full-precision value. Doubling is exact, so this is
    // 2 x (time / period) x 3.14159 to the last bit.
    const double time = interval.time;
    const double x = (time / period) * (2 * 3.14159) + phase;
    double halfSine;
    if (Sine::halfFromTable(x, halfSine))
        return static_cast<float>(0.5 + halfSine);
    return static_cast<float>(0.5 + 0.5 * std::sin(x));
}
