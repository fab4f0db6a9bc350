#include "anim/Interval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A wrap: eight passes taken off one by one, then the remainder of a division; an infinite time
// settles on the end it ran past, a pass of no length on 0.
float wrapOn(float time, float duration)
{
    if (!(duration > 0))
        return 0;
    for (int n = 0; n < 8; ++n) {
        time -= duration;
        if (!(time > duration))
            return time;
    }
    if (std::isinf(time))
        return duration;
    const float rest = std::fmod(time, duration);
    return rest > 0 ? rest : duration;
}

float wrapBack(float time, float duration)
{
    if (!(duration > 0))
        return 0;
    for (int n = 0; n < 8; ++n) {
        time += duration;
        if (!(time < 0))
            return time;
    }
    if (std::isinf(time))
        return 0;
    const float rest = std::fmod(time, duration);
    return rest < 0 ? rest + duration : 0;
}

// The rule of a step, written out in one piece: the ends, the wraps and the guards against values
// that are no number.
bool ruleStep(Interval& i, float dt)
{
    if (i.paused || i.finished || i.loops == 0)
        return false;
    float next = i.time + dt * i.rate;
    if (std::isnan(next))
        next = std::isnan(i.time) ? 0 : i.time;
    i.time = next;
    if (i.rate < 0 && i.time < 0) {
        if (i.loops == 1) {
            i.finished = true;
            i.time = 0;
            i.loops = 0;
            return true;
        }
        if (i.loops != -1)
            --i.loops;
        ++i.loopsDone;
        i.time = wrapBack(i.time, i.duration);
        return true;
    }
    if (i.time > i.duration) {
        if (i.loops == 1) {
            i.finished = true;
            i.time = i.duration;
            i.loops = 0;
            return true;
        }
        if (i.loops != -1)
            --i.loops;
        ++i.loopsDone;
        i.time = wrapOn(i.time, i.duration);
        return true;
    }
    if (std::isinf(i.time) && i.time < 0)
        i.time = 0;
    return true;
}

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(IntervalStepTest, EveryStepAtTheEdgesOfThePassFollowsTheRule)
{
    // Steps that land exactly on 0 or on the duration, just inside or outside, on negative zero,
    // backwards at a forward rate, at rate 0, on a pass of no length or of negative length, and
    // steps that are no number: the quick path inside the pass and the rest must agree with the
    // rule bit for bit.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float durations[] = {8, 0.15f, 0, -1};
    const float rates[] = {1, -1, 0, 0.5f, -0.0f};
    const float times[] = {0, -0.0f, 4, 7.5f, 8, 0.15f, 7.999999f, 0.000001f};
    const float steps[] = {0, -0.0f, 0.5f, -0.5f, 0.000001f, -0.000001f, 8, -8, 0.15f, -7.5f, 16.5f, nan, inf, -inf};
    const int loopCounts[] = {1, -1, 3};
    long checked = 0;
    for (float duration : durations)
        for (float rate : rates)
            for (float time : times)
                for (float dt : steps)
                    for (int loops : loopCounts) {
                        Interval quick(duration, loops);
                        quick.rate = rate;
                        quick.time = time;
                        Interval rule = quick;
                        const bool ran = quick.advance(dt);
                        const bool ruled = ruleStep(rule, dt);
                        SCOPED_TRACE(::testing::Message() << "duration " << duration << " rate " << rate << " time "
                                                          << time << " dt " << dt << " loops " << loops);
                        ASSERT_EQ(ran, ruled);
                        ASSERT_TRUE(sameBits(quick.time, rule.time)) << quick.time << " against " << rule.time;
                        ASSERT_EQ(quick.loops, rule.loops);
                        ASSERT_EQ(quick.loopsDone, rule.loopsDone);
                        ASSERT_EQ(quick.finished, rule.finished);
                        ++checked;
                    }
    EXPECT_EQ(checked, 4L * 5 * 8 * 14 * 3);
}

} // namespace
