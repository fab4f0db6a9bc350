/*
 * Drives the frame clock from a fake time source and checks the step and the whole seconds it
 * works out at each tick. The fixture swaps the three time seams before a test ticks and puts the
 * real ones back afterwards; the tests move time by changing two globals between ticks. The last
 * test has no fixture, so it runs on the real counter.
 */
#include "app/FrameClock.h"
#include "base/Seams.h"

#include <gtest/gtest.h>

namespace {

int64_t fakeCount = 0;
int fakeMilliseconds = 0;

class FrameClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = {Seams::queryFrequency, Seams::queryCounter, Seams::elapsedMilliseconds};
        FrameClock::reset();
        fakeCount = 5000000000LL; // the counter's origin is its own
        fakeMilliseconds = 1234;
        // At this frequency one count is a nanosecond, so the starting count of 5000000000 reads
        // as 5 seconds.
        Seams::queryFrequency = [](int64_t* f) {
            *f = 1000000000;
            return true;
        };
        Seams::queryCounter = [] { return fakeCount; };
        Seams::elapsedMilliseconds = [] { return fakeMilliseconds; };
    }
    void TearDown() override
    {
        Seams::queryFrequency = saved.f;
        Seams::queryCounter = saved.c;
        Seams::elapsedMilliseconds = saved.m;
        FrameClock::reset();
    }
    struct {
        bool (*f)(int64_t*);
        int64_t (*c)();
        int (*m)();
    } saved;
};

TEST_F(FrameClockTest, FirstTickMeasuresAlmostNothing)
{
    FrameClock::tick();
    EXPECT_TRUE(FrameClock::initialised);
    EXPECT_EQ(FrameClock::delta, 0.0f);
    EXPECT_EQ(FrameClock::seconds, 5);
}

TEST_F(FrameClockTest, StepIsCappedAtThirtyMilliseconds)
{
    struct Case {
        int64_t stepNanoseconds;
        float expected;
    };
    const Case cases[] = {{500000000, 0.03f}, {10000000, 0.01f}, {30000000, 0.03f}, {0, 0.0f}};
    FrameClock::tick();
    for (const Case& c : cases) {
        // The steps add up on one running clock: 0.5 s gives 0.03 and the 0.01 s after it gives
        // 0.01, so time cut off by the cap is not carried over.
        fakeCount += c.stepNanoseconds;
        FrameClock::tick();
        EXPECT_FLOAT_EQ(FrameClock::delta, c.expected) << c.stepNanoseconds;
    }
}

TEST_F(FrameClockTest, WholeSecondsTruncate)
{
    FrameClock::tick();
    // As a float 7.999999999 rounds to 8, so the seconds must be truncated before any such
    // conversion.
    fakeCount = 7999999999LL;
    FrameClock::tick();
    EXPECT_EQ(FrameClock::seconds, 7);
    fakeCount = 8000000000LL;
    FrameClock::tick();
    EXPECT_EQ(FrameClock::seconds, 8);
}

TEST_F(FrameClockTest, MillisecondFallbackWithoutCounter)
{
    Seams::queryFrequency = [](int64_t*) { return false; };
    FrameClock::tick();
    EXPECT_EQ(FrameClock::frequency, 0);
    EXPECT_EQ(FrameClock::delta, 0.0f);
    fakeMilliseconds += 10;
    FrameClock::tick();
    EXPECT_FLOAT_EQ(FrameClock::delta, 0.01f);
    // 1234 + 10 + 500 is 1744 ms, which truncates to 1 second.
    fakeMilliseconds += 500;
    FrameClock::tick();
    EXPECT_FLOAT_EQ(FrameClock::delta, 0.03f);
    EXPECT_EQ(FrameClock::seconds, 1);
}

TEST(FrameClockDefault, CountsFromProgramStart)
{
    // The real counter starts near zero, so whole seconds stay small and exact as floats.
    FrameClock::reset();
    FrameClock::tick();
    EXPECT_GT(FrameClock::frequency, 0);
    EXPECT_LT(FrameClock::seconds, 3600);
    EXPECT_GE(FrameClock::delta, 0.0f);
    FrameClock::reset();
}

} // namespace
