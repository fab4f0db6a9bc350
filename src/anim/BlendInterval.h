#pragma once

#include "anim/BlendEvaluator.h"
#include "anim/Interval.h"

// An Interval that drives one property of its target between two values. The game instantiates
// BlendInterval<Sprite, float> only. It must be started (or created finished) before it advances.
template <class Target, class Value>
class BlendInterval : public Interval {
public:
    using Setter = void (Target::*)(Value);
    using Getter = Value (Target::*)();

    // Fixed start value.
    BlendInterval(float duration, int loops, Target* target, Setter setter, Value from, Value to,
                  BlendEvaluator* evaluator);
    // Start value read through the getter at every start.
    BlendInterval(float duration, int loops, Target* target, Setter setter, Getter getter, Value to,
                  BlendEvaluator* evaluator);
    ~BlendInterval() override;
    BlendInterval(const BlendInterval&) = delete;
    BlendInterval& operator=(const BlendInterval&) = delete;

    void start() override;
    void finish() override;
    bool advance(float dt) override;

    // Computes the value for the current time and hands it to the setter.
    void apply();

    Target* target;          // not owned; outlives the interval (it owns the interval)
    Setter setter;           // a member of Target that writes the property; never null
    Value from;
    Getter getter;           // null unless fromCurrent
    bool fromCurrent;
    Value delta{};           // to - from, set by every start
    Value to;                // end value; a Shape keeps its target angle here
    BlendEvaluator* evaluator; // owned; null means linear
};

#include "anim/BlendInterval.inl"
