/*
 * Ties the look of matter to the pseudo-random sequence it is built from. Constructing a Matter
 * takes three draws, which become the phases of its sine blends for alpha, rotation and scale. The
 * tests restart the sequence, record the draws, restart again and build the matter, so the order
 * of construction and the number of draws per cell are both fixed here. Further tests run the
 * animation over many frames and check that its values stay in range.
 */
#include "anim/BlendInterval.h"
#include "anim/Parallel.h"
#include "anim/SineEvaluator.h"
#include "puzzle/Matter.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Blend = BlendInterval<Sprite, float>;

// The cast is unchecked: it holds as long as children 0 to 2 are float blends on a Sprite. The
// index order is scale, rotation, alpha.
const Blend& child(const Matter& m, int index)
{
    return *static_cast<const Blend*>(m.animation->children[index]);
}

float phaseOf(const Matter& m, int index)
{
    return static_cast<const SineEvaluator*>(child(m, index).evaluator)->phase;
}

// The division runs in double and is narrowed once at the end; phases are compared for exact
// equality, so the same rounding is needed. A draw of 16838 gives 8419 / 3.14159, about 2679.85.
float expectedPhase(int r)
{
    return static_cast<float>(r * 0.5 / 3.14159);
}

TEST(RandomTest, SameSequenceFromEveryStart)
{
    // Pinned: these numbers are the matter phases of every run of the game.
    const int first[] = {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419};
    Random::restart();
    for (int expected : first)
        EXPECT_EQ(Random::next(), expected);
    Random::restart();
    // Both extremes start at the wrong end, so they reach 0 and 32767 only if those values are
    // really drawn.
    int low = Random::max;
    int high = 0;
    for (int k = 0; k < 100000; ++k) {
        const int r = Random::next();
        low = r < low ? r : low;
        high = r > high ? r : high;
    }
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 32767);
}

TEST(MatterTest, AnimationIsThreeSineBlendsLoopingForever)
{
    Random::restart();
    // Draws are taken in the order alpha, rotation, scale, the reverse of the order of the
    // children. An extra draw in the constructor, or a swap, would shift the phases.
    const int alphaDraw = Random::next();
    const int rotationDraw = Random::next();
    const int scaleDraw = Random::next();
    Random::restart();
    Matter m;
    ASSERT_NE(m.animation, nullptr);
    EXPECT_EQ(m.animation->duration, 8.0f);
    EXPECT_EQ(m.animation->loops, -1);
    ASSERT_EQ(m.animation->children.size(), 3u);
    struct Row {
        Blend::Setter setter;
        float from, to, period;
        int draw;
    };
    const Row rows[] = {
        {&Sprite::setScale, 40, 50, 4, scaleDraw},
        {&Sprite::setRotation, -30, 30, 8, rotationDraw},
        {&Sprite::setAlpha, 0.9f, 0.6f, 4, alphaDraw},
    };
    for (int i = 0; i < 3; ++i) {
        const Blend& b = child(m, i);
        EXPECT_EQ(b.target, &m);
        EXPECT_TRUE(b.setter == rows[i].setter) << i;
        EXPECT_EQ(b.from, rows[i].from);
        EXPECT_EQ(b.to, rows[i].to);
        EXPECT_FALSE(b.fromCurrent);
        EXPECT_EQ(b.duration, 8.0f);
        EXPECT_EQ(b.loops, 1);
        const auto* sine = static_cast<const SineEvaluator*>(b.evaluator);
        ASSERT_NE(sine, nullptr);
        EXPECT_EQ(sine->period, rows[i].period);
        EXPECT_EQ(sine->phase, expectedPhase(rows[i].draw)) << i;
    }
    // Started: the cell already has its values at time 0.
    EXPECT_FLOAT_EQ(m.scale.x, 40 + 10 * static_cast<float>(0.5 + 0.5 * std::sin(phaseOf(m, 0))));
    EXPECT_FLOAT_EQ(m.rotation, -30 + 60 * static_cast<float>(0.5 + 0.5 * std::sin(phaseOf(m, 1))));
}

TEST(MatterTest, AnimatedValuesStayInRange)
{
    std::vector<Matter*> cells;
    for (int k = 0; k < 12; ++k)
        cells.push_back(new Matter);
    // Uneven steps, one of them zero. Six add up to 0.0937 s, so 3000 frames make about 46.85 s,
    // or 5 full loops of 8 s.
    const float steps[] = {0.016f, 0.03f, 0.001f, 0.0167f, 0.03f, 0.0f};
    for (int frame = 0; frame < 3000; ++frame) {
        for (Matter* m : cells) {
            m->animation->advance(steps[frame % 6]);
            ASSERT_GE(m->scale.x, 40.0f);
            ASSERT_LE(m->scale.x, 50.0f);
            ASSERT_EQ(m->scale.x, m->scale.y);
            ASSERT_GE(m->rotation, -30.0f);
            ASSERT_LE(m->rotation, 30.0f);
            ASSERT_GE(m->color[3], 0.6f);
            ASSERT_LE(m->color[3], 0.9f);
        }
    }
    EXPECT_GE(cells[0]->animation->loopsDone, 5); // about 50 s: the group looped
    for (Matter* m : cells)
        delete m;
}

TEST(MatterTest, BlockDrawsPhasesColumnByColumnTheSameOnEveryBuild)
{
    Random::restart();
    std::vector<int> draws;
    for (int k = 0; k < 3 * 40; ++k)
        draws.push_back(Random::next());

    for (int run = 0; run < 2; ++run) {
        // Without this restart the second block would go on from draw 120 and get other phases.
        Random::restart();
        MatterGrid block(10, 4, 40, Vec3{0, 0, 0});
        for (int i = 0; i < 10; ++i) {
            for (int j = 0; j < 4; ++j) {
                // Cell (2, 1) is the tenth built: 3 * (2 * 4 + 1) = 27, so it uses draws 27 for
                // alpha, 28 for rotation and 29 for scale.
                const int first = 3 * (i * 4 + j); // column by column, top to bottom
                const Matter& m = *block.cells[i][j];
                EXPECT_EQ(phaseOf(m, 2), expectedPhase(draws[first])) << run << " " << i << "," << j;
                EXPECT_EQ(phaseOf(m, 1), expectedPhase(draws[first + 1]));
                EXPECT_EQ(phaseOf(m, 0), expectedPhase(draws[first + 2]));
            }
        }
    }
}

} // namespace
