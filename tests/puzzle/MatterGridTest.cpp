/*
 * Checks the geometry of a block of matter, its animation and its ownership. From a centre and a
 * cell size the block derives its bottom-left origin and cell positions relative to the centre,
 * and cellAt turns a world point back into a column and a row counted from the top. The later
 * tests take a cell out by nulling its slot, after which the test, not the block, must delete that
 * matter.
 */
#include "anim/Parallel.h"
#include "puzzle/Matter.h"
#include "puzzle/MatterGrid.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(MatterGridTest, LayoutAndOrigin)
{
    // Half of 10 cells of 40 is 200 and half of 4 is 80, hence the origin (-200, -80). Rows count
    // downwards, so cell (0, 0) has the largest y, 1.5 * 40 = 60.
    MatterGrid block(10, 4, 40, Vec3{0, 0, 0});
    EXPECT_EQ(block.origin.x, -200.0f);
    EXPECT_EQ(block.origin.y, -80.0f);
    EXPECT_EQ(block.origin.z, 0.0f);
    ASSERT_EQ(block.cells.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(block.cells[i].size(), 4u);
        for (int j = 0; j < 4; ++j) {
            const Matter* m = block.cells[i][j];
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->position.x, (i - 4.5f) * 40) << i << "," << j;
            EXPECT_EQ(m->position.y, (1.5f - j) * 40) << i << "," << j;
            EXPECT_EQ(m->position.z, 0.0f);
        }
    }
    EXPECT_EQ(block.cells[0][0]->position.x, -180.0f);
    EXPECT_EQ(block.cells[0][0]->position.y, 60.0f);
    EXPECT_EQ(block.cells[9][3]->position.x, 180.0f);
    EXPECT_EQ(block.cells[9][3]->position.y, -60.0f);

    MatterGrid moved(10, 4, 40, Vec3{30, -150, 2});
    EXPECT_EQ(moved.origin.x, -170.0f);
    EXPECT_EQ(moved.origin.y, -230.0f);
    EXPECT_EQ(moved.origin.z, 2.0f);
    EXPECT_EQ(moved.cells[0][0]->position.x, -180.0f); // relative to the block's centre
}

TEST(MatterGridTest, CellAt)
{
    MatterGrid block(10, 4, 40, Vec3{0, 0, 0});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float x, y;
        float column, row;
    };
    // At x = 0 the point is 200 / 40 = 5 cells in; at y = 0 it is 2 cells up, so row 3 - 2 = 1.
    // Negative distances drop their fraction and then lose one more: -204 gives column -1, but
    // exactly -240 gives -2, where rounding down would give -1.
    const Case cases[] = {
        {"centre: right of and above", 0, 0, 5, 1},
        {"bottom-left corner", -200, -80, 0, 3},
        {"just left of it", -204, -80, -1, 3},
        {"just below it", -200, -84, 0, 4},
        {"right edge", 200, 0, 10, 1},
        {"top edge", 0, 80, 5, -1},
        {"one cell left of the left edge", -240, 0, -2, 1},
        {"inside the top-left cell", -199, 79, 0, 0},
        {"inside the bottom-right cell", 199, -79, 9, 3},
        {"far away", 1e20f, -1e20f, 1e9f, 3 + 1e9f},
    };
    for (const Case& c : cases) {
        const Vec2 cell = block.cellAt(Vec3{c.x, c.y, 123});
        EXPECT_EQ(cell.x, c.column) << c.what;
        EXPECT_EQ(cell.y, c.row) << c.what;
    }
    // No number at all is outside too.
    const Vec2 lost = block.cellAt(Vec3{nan, nan, 0});
    EXPECT_LT(lost.x, 0.0f);
    EXPECT_GE(lost.y, 4.0f);
}

TEST(MatterGridTest, UpdateAnimatesEveryCellFromTheLaidOutSize)
{
    // A cell size of 30 lies outside the animated range of 40 to 50, so the two sizes cannot be
    // confused.
    MatterGrid block(10, 4, 30, Vec3{0, 0, 0});
    EXPECT_EQ(block.cells[3][2]->scale.x, 30.0f); // laid out at the cell size...
    block.update(0.016f);
    for (auto& column : block.cells) {
        for (Matter* m : column) {
            EXPECT_GE(m->scale.x, 40.0f); // ...until the animation takes over
            EXPECT_LE(m->scale.x, 50.0f);
            EXPECT_FLOAT_EQ(m->animation->time, 0.016f);
        }
    }
    // A gap is skipped.
    Matter* taken = block.cells[0][0];
    block.cells[0][0] = nullptr;
    block.update(0.016f);
    EXPECT_FLOAT_EQ(taken->animation->time, 0.016f);
    delete taken;
}

TEST(MatterGridOwnershipTest, BlockDeletesOnlyWhatIsLeftInIt)
{
    MatterGrid* block = new MatterGrid(10, 4, 40, Vec3{0, 0, 0});
    Matter* kept = block->cells[4][1];
    block->cells[4][1] = nullptr;
    delete block;
    kept->animation->advance(0.1f); // alive after the block is gone
    EXPECT_FLOAT_EQ(kept->animation->time, 0.1f);
    delete kept;
}

} // namespace
