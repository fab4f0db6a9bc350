#include "anim/SineEvaluator.h"

#include "anim/Interval.h"

#include <cmath>

SineEvaluator::SineEvaluator(float period, float phase) : period(period), phase(phase) {}

float SineEvaluator::evaluate(float, const Interval& interval) const
{
    // The game's pi is 3.14159, not the full-precision value.
    const double time = interval.time;
    return static_cast<float>(0.5 + 0.5 * std::sin(2.0 * (time / period) * 3.14159 + phase));
}
