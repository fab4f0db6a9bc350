// Template bodies of BlendInterval.

template <class Target, class Value>
BlendInterval<Target, Value>::BlendInterval(float duration, int loops, Target* target, Setter setter,
                                            Value from, Value to, BlendEvaluator* evaluator)
    : Interval(duration, loops), target(target), setter(setter), from(from), getter(nullptr),
      fromCurrent(false), delta(to - from), to(to), evaluator(evaluator)
{
}

template <class Target, class Value>
BlendInterval<Target, Value>::BlendInterval(float duration, int loops, Target* target, Setter setter,
                                            Getter getter, Value to, BlendEvaluator* evaluator)
    : Interval(duration, loops), target(target), setter(setter), from(), getter(getter),
      fromCurrent(true), to(to), evaluator(evaluator)
{
    // Read once here too, so an advance before the first start blends from where the target is
    // instead of from zero.
    if (target && getter)
        from = (target->*getter)();
    delta = to - from;
}

template <class Target, class Value>
BlendInterval<Target, Value>::~BlendInterval()
{
    delete evaluator;
}

template <class Target, class Value>
void BlendInterval<Target, Value>::start()
{
    Interval::start();
    if (fromCurrent && getter)
        from = (target->*getter)();
    delta = to - from;
    apply();
}

template <class Target, class Value>
void BlendInterval<Target, Value>::finish()
{
    Interval::finish();
    apply();
}

template <class Target, class Value>
bool BlendInterval<Target, Value>::advance(float dt)
{
    if (!Interval::advance(dt))
        return false;
    apply();
    return true;
}

template <class Target, class Value>
void BlendInterval<Target, Value>::apply()
{
    // A pass of no length is over as soon as it begins.
    const float progress = duration > 0 ? time / duration : 1.0f;
    const float factor = evaluator ? evaluator->evaluate(progress, *this) : progress;
    const Value value = static_cast<Value>(delta * factor + from);
    (target->*setter)(value);
}
