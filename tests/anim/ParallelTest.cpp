/*
 * Checks how a group runs its children on a clock of its own. The group takes its length from them
 * when it is built, hands them the dt of its own steps, restarts them when it wraps, and deletes
 * them with itself. The tests keep raw pointers to the children to compare their times with the
 * group's, which is valid only while the group lives.
 */
#include "anim/BlendInterval.h"
#include "anim/Parallel.h"
#include "render/Sprite.h"

#include <gtest/gtest.h>

namespace {

using Blend = BlendInterval<Sprite, float>;

// The group that receives the pointer owns it, so the tests never delete it themselves.
Interval* clock(float duration, float rate)
{
    Interval* i = new Interval(duration, 1);
    i->rate = rate;
    return i;
}

TEST(ParallelTest, DurationIsTheLongestRunningTimeOfTheChildren)
{
    struct Case {
        float d1, r1, d2, r2, d3, r3, expect;
    };
    // A child's running time is its duration over the size of its rate, whatever the sign. In the
    // second case 2 / 0.5 = 4 beats 3 / 1 and 1 / 1, so the group lasts 4.
    const Case cases[] = {
        {8, 1, 8, 1, 8, 1, 8},
        {2, 0.5f, 3, -1, 1, 1, 4},
        {3, -2, 1, 1, 0.5f, 0.25f, 2},
        {0.15f, 1, 0.1f, -1, 0.05f, 1, 0.15f},
    };
    for (const Case& c : cases) {
        Parallel p({clock(c.d1, c.r1), clock(c.d2, c.r2), clock(c.d3, c.r3)});
        EXPECT_FLOAT_EQ(p.duration, c.expect);
        EXPECT_EQ(p.loops, 1);
        EXPECT_EQ(p.rate, 1.0f);
        ASSERT_EQ(p.children.size(), 3u);
    }
    // Not recomputed when a child changes later.
    Parallel p({clock(8, 1)});
    p.children[0]->duration = 20;
    EXPECT_EQ(p.duration, 8.0f);
}

TEST(ParallelTest, ChildrenLeadTheGroupAfterAWrap)
{
    Sprite s;
    Blend* a = new Blend(8, 1, &s, &Sprite::setScale, 0.0f, 80.0f, nullptr);
    Blend* b = new Blend(8, 1, &s, &Sprite::setRotation, 0.0f, 80.0f, nullptr);
    Blend* c = new Blend(8, 1, &s, &Sprite::setAlpha, 0.0f, 0.8f, nullptr);
    Parallel p({a, b, c});
    p.start();
    // Set after start, because Interval::start puts the count back to one pass.
    p.loops = -1;
    p.advance(7.98f);
    EXPECT_NEAR(s.rotation, 79.8f, 1e-3f);
    // 7.98 + 0.04 = 8.02 wraps the group to 0.02, while the restarted children take the full 0.04
    // and so lead by 0.02. Rotation is then 0.04 / 8 x 80 = 0.4.
    p.advance(0.04f);
    EXPECT_NEAR(p.time, 0.02f, 1e-5f);
    EXPECT_EQ(p.loopsDone, 1);
    EXPECT_EQ(p.loops, -1);
    // Started again at the wrap, then stepped by the whole dt.
    for (Blend* child : {a, b, c}) {
        EXPECT_FLOAT_EQ(child->time, 0.04f);
        EXPECT_FALSE(child->finished);
        EXPECT_EQ(child->loops, 1);
    }
    EXPECT_NEAR(s.rotation, 0.4f, 1e-4f);
}

TEST(ParallelTest, ChildHoldsItsEndValueUntilTheGroupWraps)
{
    Sprite s;
    Blend* child = new Blend(8, 1, &s, &Sprite::setRotation, 0.0f, 80.0f, nullptr);
    Parallel p({child});
    p.start();
    p.loops = -1;
    // State after each step of 3. In the fifth, the child's 6 + 3 = 9 is cut to its duration of 8
    // while the group stands at 7, so the rotation stays at 80 until the next wrap.
    const struct {
        float groupTime, childTime, rotation;
        bool childFinished;
    } steps[] = {
        {3, 3, 30, false}, {6, 6, 60, false},
        {1, 3, 30, false}, // group wrapped at 9: the child is two seconds ahead
        {4, 6, 60, false}, {7, 8, 80, true}, // the child ends a step before the group
        {2, 3, 30, false}, // the group wraps and starts it again
    };
    for (const auto& step : steps) {
        p.advance(3);
        EXPECT_FLOAT_EQ(p.time, step.groupTime);
        EXPECT_FLOAT_EQ(child->time, step.childTime);
        EXPECT_FLOAT_EQ(s.rotation, step.rotation);
        EXPECT_EQ(child->finished, step.childFinished);
    }
}

TEST(ParallelTest, GroupAlwaysRunsForwards)
{
    Parallel p({clock(8, 1)});
    p.start();
    // advance puts the rate back to 1 before it moves the time; at -1 the step would fall below 0
    // and end the only pass.
    p.rate = -1;
    EXPECT_TRUE(p.advance(1));
    EXPECT_EQ(p.rate, 1.0f);
    EXPECT_FLOAT_EQ(p.time, 1);
}

TEST(ParallelTest, LastPassEndsAfterOneMoreStepOfTheChildren)
{
    Interval* longer = clock(10, 1);
    Parallel p({clock(4, 1), longer});
    p.start();
    EXPECT_TRUE(p.advance(9));
    EXPECT_FALSE(p.finished);
    EXPECT_TRUE(p.advance(2));
    EXPECT_TRUE(p.finished);
    EXPECT_EQ(p.time, 10.0f);
    EXPECT_TRUE(longer->finished); // stepped once more with that dt
    EXPECT_EQ(longer->time, 10.0f);

    // Made runnable again by hand, so that an unchanged time shows the group stopped it and not
    // the child's own finished flag.
    longer->time = 5;
    longer->finished = false;
    EXPECT_FALSE(p.advance(1));
    EXPECT_EQ(longer->time, 5.0f); // the group no longer steps its children
}

TEST(ParallelTest, FinishLeavesFinishedChildrenAlone)
{
    Sprite s;
    Blend* quick = new Blend(2, 1, &s, &Sprite::setAlpha, 0.0f, 1.0f, nullptr);
    Blend* slow = new Blend(8, 1, &s, &Sprite::setRotation, 0.0f, 80.0f, nullptr);
    Parallel p({quick, slow});
    p.start();
    // This ends the blend of length 2 and leaves the one of 8 at 3, so finish meets one child of
    // each kind.
    p.advance(3);
    ASSERT_TRUE(quick->finished);
    s.color[3] = 0.125f; // a finished child that were finished again would overwrite this
    p.finish();
    EXPECT_TRUE(p.finished);
    EXPECT_EQ(s.color[3], 0.125f);
    EXPECT_TRUE(slow->finished);
    EXPECT_EQ(s.rotation, 80.0f);
}

TEST(ParallelTest, NullChildrenAreHolesAndStartRestartsEveryChild)
{
    Interval* a = clock(2, 1);
    Parallel p({nullptr, a, nullptr});
    EXPECT_EQ(p.duration, 2.0f);
    p.start();
    p.advance(1.5f);
    p.finish();
    // Unlike finish, start also acts on children that are already finished.
    p.start();
    EXPECT_EQ(a->time, 0.0f);
    EXPECT_FALSE(a->finished);
}

class CountedInterval : public Interval {
public:
    explicit CountedInterval(int* deaths) : Interval(1, 1), deaths(deaths) {}
    ~CountedInterval() override { ++*deaths; }
    int* deaths; // not owned; the test's counter, outlives the interval
};

TEST(ParallelOwnershipTest, DeletingAGroupDeletesEachChildOnce)
{
    int deaths[4] = {0, 0, 0, 0};
    // Counters 1 and 2 sit in an inner group, so they rise only if deleting the outer group runs
    // the inner one's destructor too.
    Interval* group = new Parallel({new CountedInterval(&deaths[0]), nullptr,
                                    new Parallel({new CountedInterval(&deaths[1]), new CountedInterval(&deaths[2])}),
                                    new CountedInterval(&deaths[3])});
    group->start();
    group->advance(0.5f);
    delete group;
    for (int d : deaths)
        EXPECT_EQ(d, 1);
}

} // namespace
