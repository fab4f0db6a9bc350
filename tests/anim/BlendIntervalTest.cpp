#include "anim/BlendInterval.h"
#include "anim/SineEvaluator.h"
#include "render/Sprite.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Blend = BlendInterval<Sprite, float>;

TEST(BlendIntervalTest, LinearBlendFromZeroToNinety)
{
    Sprite s;
    Blend b(0.15f, 1, &s, &Sprite::setRotation, 0.0f, 90.0f, nullptr);
    b.start();
    EXPECT_EQ(s.rotation, 0.0f);
    EXPECT_TRUE(b.advance(0.075f));
    EXPECT_NEAR(s.rotation, 45.0f, 1e-4f);
    b.finish();
    EXPECT_EQ(s.rotation, 90.0f);
    // Finished: further steps leave the property alone.
    s.rotation = 7;
    EXPECT_FALSE(b.advance(0.05f));
    EXPECT_EQ(s.rotation, 7.0f);
}

TEST(BlendIntervalTest, GetterFormStartsWhereThePropertyIs)
{
    Sprite s;
    s.rotation = 10;
    Blend b(0.15f, 1, &s, &Sprite::setRotation, &Sprite::getRotation, 100.0f, nullptr);
    b.finished = true; // as a Shape builds its turn
    EXPECT_FALSE(b.advance(0.05f));
    EXPECT_EQ(s.rotation, 10.0f);

    b.start();
    EXPECT_EQ(s.rotation, 10.0f);
    b.advance(0.075f);
    const float halfway = s.rotation;
    EXPECT_NEAR(halfway, 55.0f, 1e-3f);

    // A new target while half done: no jump, then a fresh pass towards it.
    b.to = 190;
    b.start();
    EXPECT_EQ(s.rotation, halfway);
    EXPECT_EQ(b.from, halfway);
    b.advance(0.075f);
    EXPECT_NEAR(s.rotation, (halfway + 190) / 2, 1e-3f);
    b.advance(0.1f);
    EXPECT_EQ(s.rotation, 190.0f);
    EXPECT_TRUE(b.finished);
}

TEST(BlendIntervalTest, AdvanceBeforeTheFirstStartBlendsFromTheBuiltValues)
{
    Sprite s;
    Blend fixed(2, 1, &s, &Sprite::setAlpha, 0.0f, 1.0f, nullptr);
    fixed.advance(0.5f);
    EXPECT_FLOAT_EQ(s.color[3], 0.25f);

    s.rotation = 20;
    Blend read(2, 1, &s, &Sprite::setRotation, &Sprite::getRotation, 60.0f, nullptr);
    read.advance(1);
    EXPECT_FLOAT_EQ(s.rotation, 40.0f);
}

TEST(BlendIntervalTest, PassOfNoLengthGivesTheEndValue)
{
    Sprite s;
    Blend b(0, -1, &s, &Sprite::setScale, 40.0f, 50.0f, nullptr);
    b.start();
    b.loops = -1;
    EXPECT_TRUE(b.advance(0.016f));
    EXPECT_EQ(s.scale.x, 50.0f);
}

TEST(SineEvaluatorTest, FactorOverOnePeriod)
{
    SineEvaluator sine(4, 0);
    Interval clock(8, 1);
    struct Case {
        float time, about;
    };
    const Case cases[] = {{0, 0.5f}, {1, 1}, {2, 0.5f}, {3, 0}, {4, 0.5f}, {5, 1}};
    for (const Case& c : cases) {
        clock.time = c.time;
        // The progress argument is ignored; the interval's own time counts.
        const float factor = sine.evaluate(0.9f, clock);
        EXPECT_NEAR(factor, c.about, 1e-5f) << c.time;
        // Exactly the game's formula: double arithmetic with pi as 3.14159.
        const double exact = 0.5 + 0.5 * std::sin(2.0 * (c.time / 4.0) * 3.14159 + 0.0);
        EXPECT_EQ(factor, static_cast<float>(exact)) << c.time;
    }
    // 3.14159 falls short of pi, so half a period is a little above one half.
    clock.time = 2;
    EXPECT_GT(sine.evaluate(0, clock), 0.5f + 1e-6f);
}

TEST(SineEvaluatorTest, PhaseSetsTheValueAtTimeZero)
{
    Sprite s;
    Blend b(8, 1, &s, &Sprite::setScale, 40.0f, 50.0f, new SineEvaluator(4, 3.14159f / 2));
    b.start();
    EXPECT_NEAR(s.scale.x, 50.0f, 1e-4f);
    b.advance(2);
    EXPECT_NEAR(s.scale.x, 40.0f, 1e-4f);
}

} // namespace
