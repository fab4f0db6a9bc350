#pragma once

#include "anim/BlendEvaluator.h"

// 0.5 + 0.5 sin(2 pi time / period + phase), from the interval's own time; ignores progress.
class SineEvaluator : public BlendEvaluator {
public:
    SineEvaluator(float period, float phase);
    float evaluate(float progress, const Interval& interval) const override;

    float period; // seconds per sine cycle
    float phase;  // radians
};
