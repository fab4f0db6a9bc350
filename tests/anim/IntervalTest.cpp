/*
 * Checks when an interval refuses to step, and what start and finish leave in its time, loop count
 * and finished flag for either sign of rate.
 */
#include "anim/Interval.h"

#include <gtest/gtest.h>

namespace {

Interval makeInterval(float duration, float rate, int loops, float time)
{
    Interval i(duration, loops);
    i.rate = rate;
    i.time = time;
    return i;
}

TEST(IntervalTest, DoesNothingWhileFinishedStoppedOrPaused)
{
    Interval finished = makeInterval(8, 1, 1, 8);
    // 8 + 0.1 runs past the duration on the last pass, so this step still returns true while it
    // sets finished; later steps return false.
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
    // start leaves one pass although the interval was built with 5, so an endless clock needs
    // loops = -1 set after start, as below.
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

} // namespace
