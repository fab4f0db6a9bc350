#include "anim/Interval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

Interval makeInterval(float duration, float rate, int loops, float time)
{
    Interval i(duration, loops);
    i.rate = rate;
    i.time = time;
    return i;
}

TEST(IntervalTest, EndsAndWraps)
{
    struct Case {
        const char* what;
        float duration, rate;
        int loops;
        float time, dt;
        float expectTime;
        bool expectFinished;
        int expectLoops, expectLoopsDone;
    };
    const Case cases[] = {
        {"exactly at the end is not an end", 8, 1, 1, 7.5f, 0.5f, 8, false, 1, 0},
        {"past the end of the last pass", 8, 1, 1, 8, 0.1f, 8, true, 0, 0},
        {"forever wraps into range", 8, 1, -1, 7.9f, 0.2f, 0.1f, false, -1, 1},
        {"three passes in one step count once", 1, 1, -1, 0.5f, 3.0f, 0.5f, false, -1, 1},
        {"a whole multiple lands on the duration", 1, 1, -1, 0.5f, 2.5f, 1, false, -1, 1},
        {"counted loops go down by one", 2, 1, 3, 1.5f, 1.0f, 0.5f, false, 2, 1},
        {"backwards past 0 on the last pass", 2, -1, 1, 0.3f, 0.5f, 0, true, 0, 0},
        {"backwards exactly at 0 is not an end", 2, -1, 1, 0.5f, 0.5f, 0, false, 1, 0},
        {"backwards forever wraps", 2, -1, -1, 0.5f, 1.0f, 1.5f, false, -1, 1},
        {"backwards three passes count once", 1, -1, -1, 0.5f, 3.0f, 0.5f, false, -1, 1},
        {"rate 0 stands still", 8, 0, 1, 3, 0.5f, 3, false, 1, 0},
        {"rate 2 doubles the step", 8, 2, 1, 1, 0.5f, 2, false, 1, 0},
    };
    for (const Case& c : cases) {
        Interval i = makeInterval(c.duration, c.rate, c.loops, c.time);
        EXPECT_TRUE(i.advance(c.dt)) << c.what;
        EXPECT_NEAR(i.time, c.expectTime, 1e-5f) << c.what;
        EXPECT_EQ(i.finished, c.expectFinished) << c.what;
        EXPECT_EQ(i.loops, c.expectLoops) << c.what;
        EXPECT_EQ(i.loopsDone, c.expectLoopsDone) << c.what;
    }
}

TEST(IntervalTest, DoesNothingWhileFinishedStoppedOrPaused)
{
    Interval finished = makeInterval(8, 1, 1, 8);
    EXPECT_TRUE(finished.advance(0.1f));
    EXPECT_TRUE(finished.finished);
    Interval stopped(8, 0);
    Interval paused(8, -1);
    paused.time = 2;
    paused.paused = true;
    for (Interval* i : {&finished, &stopped, &paused}) {
        const float before = i->time;
        EXPECT_FALSE(i->advance(0.5f));
        EXPECT_EQ(i->time, before);
    }
}

TEST(IntervalTest, StartAndFinish)
{
    Interval backwards(3, 5);
    backwards.rate = -1;
    backwards.loopsDone = 4;
    backwards.finished = true;
    backwards.start();
    EXPECT_EQ(backwards.time, 3.0f);
    EXPECT_EQ(backwards.loops, 1);
    EXPECT_EQ(backwards.loopsDone, 0);
    EXPECT_FALSE(backwards.finished);
    backwards.finish();
    EXPECT_EQ(backwards.time, 0.0f);

    Interval forever(8, 1);
    forever.start();
    forever.loops = -1;
    forever.time = 2;
    forever.finish();
    EXPECT_EQ(forever.loops, -1);
    EXPECT_EQ(forever.time, 8.0f);
    EXPECT_FALSE(forever.advance(0.1f));
    forever.start();
    EXPECT_EQ(forever.loops, 1);
    EXPECT_EQ(forever.time, 0.0f);
    EXPECT_TRUE(forever.advance(0.1f));
}

TEST(IntervalTest, NoInputHangsAndTheTimeStaysInRange)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float duration, rate;
        int loops;
        float time, dt;
    };
    const Case cases[] = {
        {"duration 0", 0, 1, -1, 0, 0.016f},
        {"duration 0, last pass", 0, 1, 1, 0, 0.016f},
        {"duration 0 backwards", 0, -1, -1, 0, 0.016f},
        {"negative duration", -1, 1, -1, 0, 0.5f},
        {"NaN step", 8, 1, -1, 3, nan},
        {"infinite step", 8, 1, -1, 3, inf},
        {"infinite step backwards", 8, -1, -1, 3, inf},
        {"minus infinite step", 8, 1, -1, 3, -inf},
        {"infinite step at rate 0", 8, 0, -1, 3, inf},
        {"huge step", 8, 1, -1, 0, 1e30f},
        {"huge step backwards", 8, -1, -1, 8, 1e30f},
        {"huge step, counted loops", 8, 1, 5, 0, 1e30f},
        {"large time", 8, 1, -1, 1e30f, 0.016f},
        {"time beyond float steps", 0.15f, 1, -1, 3e7f, 0.016f},
    };
    for (const Case& c : cases) {
        Interval i = makeInterval(c.duration, c.rate, c.loops, c.time);
        EXPECT_TRUE(i.advance(c.dt)) << c.what;
        EXPECT_TRUE(std::isfinite(i.time)) << c.what;
        EXPECT_GE(i.time, 0.0f) << c.what;
        EXPECT_LE(i.time, c.duration > 0 ? c.duration : 0.0f) << c.what;
        EXPECT_LE(i.loopsDone, 1) << c.what;
        // And it keeps running afterwards, unless that was its last pass.
        EXPECT_EQ(i.advance(0.016f), !i.finished) << c.what;
        EXPECT_TRUE(std::isfinite(i.time)) << c.what;
    }
}

TEST(IntervalTest, NonNumbersDoNotMoveTheClock)
{
    Interval i = makeInterval(8, 1, -1, 3);
    i.advance(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(i.time, 3.0f);
    i.rate = 0;
    i.advance(std::numeric_limits<float>::infinity());
    EXPECT_EQ(i.time, 3.0f);
    EXPECT_EQ(i.loopsDone, 0);
}

TEST(IntervalTest, HugeStepsWrapExactly)
{
    // Past the literal loop's reach the rest of the division decides, which is exact.
    struct Case {
        float duration, rate, time, dt, expect;
    };
    const Case cases[] = {
        {8, 1, 0, 100, 4},       // 12.5 passes
        {8, 1, 0, 96, 8},        // whole passes end on the duration
        {8, -1, 8, 100, 4},      // backwards: 8 - 100 = -92, four short of -88
        {8, -1, 8, 104, 0},      // backwards onto a whole pass lands on 0
        {8, 1, 0, 1e30f, std::fmod(1e30f, 8.0f) > 0 ? std::fmod(1e30f, 8.0f) : 8.0f},
    };
    for (const Case& c : cases) {
        Interval i = makeInterval(c.duration, c.rate, -1, c.time);
        i.advance(c.dt);
        EXPECT_FLOAT_EQ(i.time, c.expect) << c.dt;
        EXPECT_EQ(i.loopsDone, 1);
    }
}

} // namespace
