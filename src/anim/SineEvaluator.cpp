#include "anim/SineEvaluator.h"

#include "anim/Interval.h"

#include <cmath>

SineEvaluator::SineEvaluator(float period, float phase) : period(period), phase(phase) {}

float SineEvaluator::evaluate(float, const Interval& interval) const
{
    // In double precision, with the game's pi of 3.14159 rather than the full value.
    const double time = interval.time;
    return static_cast<float>(0.5 + 0.5 * std::sin(2 * (time / period) * 3.14159 + phase));
}
