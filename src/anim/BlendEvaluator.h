#pragma once

class Interval;

// An easing function: the blend factor for a progress of 0..1 through an interval's pass.
// Owned and deleted by the BlendInterval that holds it.
class BlendEvaluator {
public:
    virtual ~BlendEvaluator() = default;
    virtual float evaluate(float progress, const Interval& interval) const = 0;
};
