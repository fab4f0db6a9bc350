#include "anim/Interval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// One step as the rule states it, for a positive duration and finite numbers: the end of the
// last pass, or a wrap that takes off (or adds) one duration at a time, at least once, counted as
// one wrap however many passes the step spans.
bool literalStep(Interval& i, float dt)
{
    if (i.paused || i.finished || i.loops == 0)
        return false;
    i.time = i.time + dt * i.rate;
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
        do
            i.time += i.duration;
        while (i.time < 0);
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
        do
            i.time -= i.duration;
        while (i.time > i.duration);
    }
    return true;
}

Interval makeInterval(float duration, float rate, int loops, float time)
{
    Interval i(duration, loops);
    i.rate = rate;
    i.time = time;
    return i;
}

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(IntervalStepTest, StepsAtTheEdgesOfThePassFollowTheRule)
{
    // Landing exactly on 0 or on the duration, just inside or outside, on negative zero, backwards
    // at a forward rate, at rate 0, and steps of a few whole passes.
    const float durations[] = {8, 0.15f, 1};
    const float rates[] = {1, -1, 0, 0.5f, -0.0f};
    const float times[] = {0, -0.0f, 4, 7.5f, 8, 0.15f, 7.999999f, 0.000001f, 1};
    const float steps[] = {0, -0.0f, 0.5f, -0.5f, 0.000001f, -0.000001f, 8, -8, 0.15f, -7.5f, 16.5f, 1, 3};
    const int loopCounts[] = {1, -1, 3};
    long checked = 0;
    for (float duration : durations)
        for (float rate : rates)
            for (float time : times)
                for (float dt : steps)
                    for (int loops : loopCounts) {
                        // A wrap of more than eight passes is a division (see below).
                        const float next = time + dt * rate;
                        if (next > 9 * duration || next < -8 * duration)
                            continue;
                        Interval game = makeInterval(duration, rate, loops, time);
                        Interval rule = game;
                        const bool ran = game.advance(dt);
                        const bool ruled = literalStep(rule, dt);
                        SCOPED_TRACE(::testing::Message() << "duration " << duration << " rate " << rate << " time "
                                                          << time << " dt " << dt << " loops " << loops);
                        ASSERT_EQ(ran, ruled);
                        ASSERT_TRUE(sameBits(game.time, rule.time)) << game.time << " against " << rule.time;
                        ASSERT_EQ(game.loops, rule.loops);
                        ASSERT_EQ(game.loopsDone, rule.loopsDone);
                        ASSERT_EQ(game.finished, rule.finished);
                        ++checked;
                    }
    EXPECT_GT(checked, 4000);
}

TEST(IntervalStepTest, FrameStepsOfAnyLengthFollowTheRule)
{
    const float durations[] = {8, 0.15f, 1, 2.5f};
    const float rates[] = {1, -1, 0.5f, -2};
    for (float duration : durations) {
        for (float rate : rates) {
            Interval game(duration, -1);
            game.rate = rate;
            Interval rule = game;
            // Steps from a frame's worth up to several passes, never the same twice.
            for (int k = 0; k < 2000; ++k) {
                const float dt = 0.001f * static_cast<float>((k * 7919) % 3000) * duration;
                game.advance(dt);
                literalStep(rule, dt);
                ASSERT_TRUE(sameBits(game.time, rule.time)) << duration << " " << rate << " step " << k;
                ASSERT_EQ(game.loopsDone, rule.loopsDone);
            }
        }
    }
}

// One step from a stated start and the state it must leave, within a tolerance on the time;
// then the clock runs on, unless that was its last pass.
struct StepCase {
    const char* what;
    float duration, rate;
    int loops;
    float time, dt;
    float expectTime;
    int expectLoops, expectLoopsDone;
    bool expectFinished;
};

void expectStep(const StepCase& c, float tolerance)
{
    Interval i = makeInterval(c.duration, c.rate, c.loops, c.time);
    EXPECT_TRUE(i.advance(c.dt)) << c.what;
    EXPECT_NEAR(i.time, c.expectTime, tolerance) << c.what;
    EXPECT_EQ(i.loops, c.expectLoops) << c.what;
    EXPECT_EQ(i.loopsDone, c.expectLoopsDone) << c.what;
    EXPECT_EQ(i.finished, c.expectFinished) << c.what;
    const bool over = i.finished;
    EXPECT_EQ(i.advance(0.016f), !over) << c.what;
    EXPECT_TRUE(std::isfinite(i.time)) << c.what;
}

// The ends and wraps the rule states in words: an end exactly on the duration or on 0 is no end,
// a step across several passes counts one wrap, counted loops go down by one.
TEST(IntervalStepTest, StatedEndsAndWraps)
{
    const StepCase cases[] = {
        {"exactly at the end is not an end", 8, 1, 1, 7.5f, 0.5f, 8, 1, 0, false},
        {"past the end of the last pass", 8, 1, 1, 8, 0.1f, 8, 0, 0, true},
        {"forever wraps into range", 8, 1, -1, 7.9f, 0.2f, 0.1f, -1, 1, false},
        {"three passes in one step count once", 1, 1, -1, 0.5f, 3.0f, 0.5f, -1, 1, false},
        {"a whole multiple lands on the duration", 1, 1, -1, 0.5f, 2.5f, 1, -1, 1, false},
        {"counted loops go down by one", 2, 1, 3, 1.5f, 1.0f, 0.5f, 2, 1, false},
        {"backwards past 0 on the last pass", 2, -1, 1, 0.3f, 0.5f, 0, 0, 0, true},
        {"backwards exactly at 0 is not an end", 2, -1, 1, 0.5f, 0.5f, 0, 1, 0, false},
        {"backwards forever wraps", 2, -1, -1, 0.5f, 1.0f, 1.5f, -1, 1, false},
        {"backwards three passes count once", 1, -1, -1, 0.5f, 3.0f, 0.5f, -1, 1, false},
        {"rate 0 stands still", 8, 0, 1, 3, 0.5f, 3, 1, 0, false},
        {"rate 2 doubles the step", 8, 2, 1, 1, 0.5f, 2, 1, 0, false},
    };
    for (const StepCase& c : cases)
        expectStep(c, 1e-5f);
}

// Where the rule's wrap would take too long, never end or give no number, each step settles in
// one call, and the clock runs on afterwards: beyond eight passes the wrap is the rest of a
// division, which is exact; an infinite time ends on the end it ran past.
TEST(IntervalStepTest, OddValuesSettleWhereStated)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float restOf3e7 = std::fmod(3e7f, 0.15f);
    const StepCase cases[] = {
        {"a step that is no number leaves the time", 8, 1, -1, 3, nan, 3, -1, 0, false},
        {"an infinite step at rate 0 is no number", 8, 0, -1, 3, inf, 3, -1, 0, false},
        {"an infinite step ends on the duration", 8, 1, -1, 3, inf, 8, -1, 1, false},
        {"and counts one pass", 8, 1, 5, 3, inf, 8, 4, 1, false},
        {"and ends the last pass", 8, 1, 1, 3, inf, 8, 0, 0, true},
        {"backwards it ends on 0", 8, -1, -1, 3, inf, 0, -1, 1, false},
        {"minus infinity on a forward clock stops at 0", 8, 1, -1, 3, -inf, 0, -1, 0, false},
        {"a pass of no length wraps to 0", 0, 1, -1, 0, 0.016f, 0, -1, 1, false},
        {"a last pass of no length ends", 0, 1, 1, 0, 0.016f, 0, 0, 0, true},
        {"backwards, a pass of no length wraps to 0", 0, -1, -1, 0, 0.016f, 0, -1, 1, false},
        {"a negative length wraps to 0", -1, 1, -1, 0, 0.5f, 0, -1, 1, false},
        {"12.5 passes keep the half pass", 8, 1, -1, 0, 100, 4, -1, 1, false},
        {"whole passes end on the duration", 8, 1, -1, 0, 96, 8, -1, 1, false},
        {"backwards, 11.5 passes keep the half pass", 8, -1, -1, 8, 100, 4, -1, 1, false},
        {"backwards, whole passes end on 0", 8, -1, -1, 8, 104, 0, -1, 1, false},
        {"10^30 is whole passes, as every float that large", 8, 1, -1, 0, 1e30f, 8, -1, 1, false},
        {"and backwards", 8, -1, -1, 8, 1e30f, 0, -1, 1, false},
        {"and with counted loops", 8, 1, 5, 0, 1e30f, 8, 4, 1, false},
        {"a time of 10^30 that a step cannot move", 8, 1, -1, 1e30f, 0.016f, 8, -1, 1, false},
        {"a time past the float steps of a short pass", 0.15f, 1, -1, 3e7f, 0.016f, restOf3e7 > 0 ? restOf3e7 : 0.15f, -1, 1, false},
    };
    for (const StepCase& c : cases)
        expectStep(c, 0);
}

} // namespace
