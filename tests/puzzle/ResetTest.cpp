/*
 * Checks that a level's reset gives a whole new block of matter and an empty maze, yet leaves the
 * templates, the layout and the set's current level alone. Each test reads a level from text,
 * changes it, resets it and compares. Where the block is checked, mark tints the old cells first;
 * without that tint, expectFreshBlock could not tell a kept cell from a new one.
 */
#include "anim/Parallel.h"
#include "puzzle/support/LevelText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace leveltext;

// Marks every cell of the block, so that a fresh block shows as unmarked cells. (Addresses do
// not tell: a new cell may reuse a freed one's memory.)
void mark(MatterGrid& block)
{
    // Slots emptied by a cut hold null and are skipped.
    for (auto& column : block.cells)
        for (Matter* matter : column)
            if (matter)
                matter->color[0] = 0.25f;
}

void expectFreshBlock(const MatterGrid& block, Vec3 centre, float cellSize)
{
    EXPECT_EQ(block.columns, 10);
    EXPECT_EQ(block.rows, 4);
    EXPECT_EQ(block.cellSize, cellSize);
    EXPECT_EQ(block.position.x, centre.x);
    EXPECT_EQ(block.position.y, centre.y);
    for (const auto& column : block.cells) {
        for (const Matter* matter : column) {
            // Stops this helper at a null slot, before the lines below read through it; the
            // calling test still goes on.
            ASSERT_NE(matter, nullptr);
            EXPECT_EQ(matter->color[0], 1.0f);         // a new cell
            EXPECT_EQ(matter->animation->time, 0.0f);  // with a new animation
        }
    }
}

TEST(ResetTest, RightAfterEnteringTheBlockIsStillReplaced)
{
    const auto got = read(file({"S00E", "0000"}));
    Level& level = *got.set->levels[0];
    // Copied before the reset, because the block it is read from gets replaced.
    const Vec3 centre = level.matterGrid->position;
    mark(*level.matterGrid);
    level.update(0.5f);
    level.reset();
    expectFreshBlock(*level.matterGrid, centre, level.cellSize);
}

TEST(ResetTest, AfterCutsAndPlacementsEverySquareIsEmptyAndTheBlockWhole)
{
    const auto got = read(file({"S00E", "0000"}));
    Level& level = *got.set->levels[0];
    const Vec3 centre = level.matterGrid->position;

    Shape& bar = *level.templates[0];
    // Slot (0, 0) of the bar goes over the block's top-left slot, so the cut takes four cells.
    carry(bar, pointerFor(bar, 0, 0, slotCentre(*level.matterGrid, 0, 0)));
    Shape* piece = level.matterGrid->cut(bar);
    ASSERT_NE(piece, nullptr);
    carry(*piece, pointerFor(*piece, 0, 0, squareCentre(level, 0, 1)));
    ASSERT_TRUE(level.place(*piece));
    // The cut piece belongs to the test even after place accepts it; its matter stays in the
    // squares, as the bottom row shows.
    delete piece;
    // Squares are indexed column first: this is column 1, row 0. The matter is not from the block,
    // so the empty slots stay at 4.
    level.squares[1][0]->setOccupant(new Matter());
    EXPECT_EQ(emptySlots(*level.matterGrid), 4);
    EXPECT_EQ(filled(level), (std::vector<std::string>{".#..", "####"}));
    mark(*level.matterGrid);

    level.reset();
    EXPECT_EQ(filled(level), (std::vector<std::string>{"....", "...."}));
    EXPECT_EQ(emptySlots(*level.matterGrid), 0);
    expectFreshBlock(*level.matterGrid, centre, level.cellSize);
    EXPECT_FALSE(level.isSolved());
}

TEST(ResetTest, LeavesTheTemplatesTheirTurnsAndTheSetItsLevel)
{
    const std::string one = block({"S00E", "0000"});
    const auto got = read("0 100 160 80\n2\n" + one + one);
    LevelSet& set = *got.set;
    // Moves to index 1, so that a reset falling back to the first level would show.
    set.advance();
    Level& level = *set.current();
    Shape* before[7];
    for (int n = 0; n < 7; ++n)
        before[n] = level.templates[n];
    level.templates[1]->turn(90);
    level.templates[1]->turn(90);
    level.templates[4]->turn(-90);
    carry(*level.templates[1], Vec3{12, 34, 0});

    level.reset();
    for (int n = 0; n < 7; ++n)
        EXPECT_EQ(level.templates[n], before[n]) << n + 1;
    EXPECT_EQ(level.templates[1]->targetAngle(), 180.0f);
    EXPECT_EQ(level.templates[4]->targetAngle(), -90.0f);
    EXPECT_EQ(level.templates[0]->targetAngle(), 0.0f);
    EXPECT_EQ(level.templates[1]->position.x, 12.0f);
    EXPECT_EQ(set.currentIndex, 1);
    EXPECT_EQ(set.current(), &level);
    // The kinds and the layout stay as built.
    EXPECT_EQ(kinds(level), (std::vector<std::string>{"S00E", "0000"}));
    EXPECT_EQ(level.origin.x, -80.0f);
    EXPECT_EQ(level.startCell.x, 0.0f);
}

} // namespace
