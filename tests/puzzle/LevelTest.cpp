#include "anim/Parallel.h"
#include "puzzle/ShapeTable.h"
#include "puzzle/support/LevelText.h"
#include "render/TextureCache.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using leveltext::carry;
using leveltext::read;

// Centre (0, 100), area 400 x 300, 4 x 3 cells of 100.
const char* const worked = "0 100 400 300\n1\n4 3\n|9aac|\n|S00E|\n|3aa6|\n";

TEST(LevelTest, WorkedExampleLayout)
{
    const auto got = read(worked);
    ASSERT_EQ(got.set->count(), 1);
    const Level& level = *got.set->levels[0];
    EXPECT_EQ(level.columns, 4);
    EXPECT_EQ(level.rows, 3);
    EXPECT_EQ(level.cellSize, 100.0f);
    EXPECT_EQ(level.origin.x, -200.0f);
    EXPECT_EQ(level.origin.y, -50.0f);
    EXPECT_EQ(level.origin.z, 0.0f);
    EXPECT_EQ(level.startCell.x, 0.0f);
    EXPECT_EQ(level.startCell.y, 1.0f);
    EXPECT_EQ(level.endCell.x, 3.0f);
    EXPECT_EQ(level.endCell.y, 1.0f);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 3; ++r) {
            const Square& square = *level.squares[c][r];
            EXPECT_EQ(square.position.x, -150.0f + 100 * c) << c << "," << r;
            EXPECT_EQ(square.position.y, 200.0f - 100 * r) << c << "," << r;
            EXPECT_EQ(square.position.z, 0.0f);
            EXPECT_EQ(square.scale.x, 100.0f);
            EXPECT_EQ(square.scale.y, 100.0f);
            EXPECT_EQ(square.scale.z, 1.0f);
            EXPECT_EQ(square.occupant, nullptr);
        }
    }
    EXPECT_EQ(level.squares[3][2]->position.x, 150.0f);
    EXPECT_EQ(level.squares[3][2]->position.y, 0.0f);

    ASSERT_NE(level.matterGrid, nullptr);
    EXPECT_EQ(level.matterGrid->position.x, 0.0f);
    EXPECT_EQ(level.matterGrid->position.y, -185.0f);
    EXPECT_EQ(level.matterGrid->columns, 10);
    EXPECT_EQ(level.matterGrid->rows, 4);
    EXPECT_EQ(level.matterGrid->cellSize, 100.0f);
    EXPECT_EQ(leveltext::emptySlots(*level.matterGrid), 0);

    for (int n = 0; n < ShapeTable::count; ++n) {
        const Shape* shape = level.templates[n];
        const ShapeTable::Entry& entry = ShapeTable::entries[n];
        ASSERT_NE(shape, nullptr);
        EXPECT_TRUE(shape->isTemplate);
        EXPECT_EQ(shape->columns, entry.columns);
        EXPECT_EQ(shape->rows, entry.rows);
        EXPECT_EQ(shape->cellSize, 100.0f);
        EXPECT_EQ(shape->targetAngle(), 0.0f);
        EXPECT_EQ(shape->texture, TextureCache::get(entry.picture));
        int cells = 0;
        for (const auto& column : shape->cells)
            for (const Matter* matter : column)
                cells += matter != nullptr;
        EXPECT_EQ(cells, 4) << n + 1;
        for (const auto& cell : entry.cells)
            EXPECT_NE(shape->cells[cell[0]][cell[1]], nullptr) << n + 1;
    }
}

TEST(LevelTest, CellAt)
{
    const auto got = read(worked);
    const Level& level = *got.set->levels[0];
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float x, y;
        float column, row;
    };
    const Case cases[] = {
        {"just inside the origin", -199, -49, 0, 2},
        {"the origin", -200, -50, 0, 2},
        {"left of the maze", -201, 0, -1, 2},
        {"right edge", 200, 0, 4, 2},
        {"top edge", 0, 250, 2, -1},
        {"just below the bottom edge", 0, -51, 2, 3},
        {"a centre", -150, 200, 0, 0},
        {"inside the top-right cell", 199, 249, 3, 0},
        {"one cell left of the left edge", -300, 0, -2, 2},
        {"far away", 1e20f, -1e20f, 1e9f, 3 + 1e9f},
        {"no number", nan, nan, -1e9f, 3 + 1e9f},
    };
    for (const Case& c : cases) {
        const Vec2 cell = level.cellAt(Vec3{c.x, c.y, 123});
        EXPECT_EQ(cell.x, c.column) << c.what;
        EXPECT_EQ(cell.y, c.row) << c.what;
    }
}

TEST(LevelTest, OneByOneMaze)
{
    // One cell holds a start or an end, never both: such a level could never be solved, so the
    // reader leaves it out and says so.
    const auto start = read("0 100 400 400\n1\n1 1\n|S|\n");
    EXPECT_EQ(start.output, "level.txt:3: level 1: no end square (E); the level is left out\n");
    EXPECT_EQ(start.set->count(), 0);
    const auto end = read("0 100 400 400\n1\n1 1\n|E|\n");
    EXPECT_EQ(end.set->count(), 0);

    // One row of two: each square is the area's height high and half its width wide.
    const auto got = read("30 -20 400 200\n1\n2 1\n|SE|\n");
    ASSERT_EQ(got.set->count(), 1);
    const Level& level = *got.set->levels[0];
    EXPECT_EQ(level.squares[0][0]->position.x, -70.0f);
    EXPECT_EQ(level.squares[1][0]->position.x, 130.0f);
    EXPECT_EQ(level.squares[0][0]->position.y, -20.0f);
    EXPECT_EQ(level.squares[0][0]->scale.x, 200.0f);
    EXPECT_EQ(level.squares[0][0]->scale.y, 200.0f);
    EXPECT_EQ(level.origin.x, -170.0f);
    EXPECT_EQ(level.origin.y, -120.0f);
    EXPECT_EQ(level.matterGrid->position.y, -20.0f - (200 * 0.75f + 60));
}

TEST(LevelTest, UpdateAdvancesTheBlockAndTheOccupantsOnly)
{
    const auto got = read(worked);
    Level& level = *got.set->levels[0];
    level.update(0.25f); // no occupants: only the block moves
    EXPECT_GT(level.matterGrid->cells[0][0]->animation->time, 0.0f);
    EXPECT_EQ(level.templates[0]->cells[0][0]->animation->time, 0.0f);

    Matter* matter = level.squares[1][1]->setOccupant(new Matter());
    EXPECT_EQ(matter->scale.x, 100.0f); // the square's size until its animation steps
    const float blockTime = level.matterGrid->cells[0][0]->animation->time;
    level.update(0.5f);
    EXPECT_FLOAT_EQ(matter->animation->time, 0.5f);
    EXPECT_FLOAT_EQ(level.matterGrid->cells[0][0]->animation->time, blockTime + 0.5f);
    EXPECT_GE(matter->scale.x, 40.0f);
    EXPECT_LE(matter->scale.x, 50.0f);
    EXPECT_EQ(matter->position.x, level.squares[1][1]->position.x);
    EXPECT_EQ(level.templates[0]->cells[0][0]->animation->time, 0.0f);
}

TEST(LevelOwnershipTest, DeletingAPlayedLevelDeletesWhatItOwnsAndNothingElse)
{
    // Matter cut from the block and laid on the maze, squares filled by hand, a turned template
    // and a piece still in hand: the level deletes its squares with their occupants, its templates
    // and its block (gaps and all), each once; the piece in hand is not its to delete. The leak
    // checkers see a cell freed twice or never; the piece, used after the level is gone, shows a
    // cell freed that the level did not own.
    auto got = read(worked);
    std::unique_ptr<LevelSet>& set = got.set;
    Level& level = *set->levels[0];
    MatterGrid& block = *level.matterGrid;
    Shape& row = *level.templates[0];

    // Template 1 over the block's top-left four slots, then over the maze's middle row.
    carry(row, leveltext::pointerFor(row, 0, 0, leveltext::slotCentre(block, 0, 0)));
    const std::vector<Matter*> taken = {block.cells[0][0], block.cells[1][0], block.cells[2][0], block.cells[3][0]};
    std::unique_ptr<Shape> laid(block.cut(row));
    ASSERT_NE(laid, nullptr);
    carry(*laid, leveltext::pointerFor(*laid, 0, 0, leveltext::squareCentre(level, 0, 1)));
    ASSERT_TRUE(level.place(*laid));
    laid.reset();
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(level.squares[c][1]->occupant, taken[c]) << c;
    leveltext::fill(level, {"####", "....", "##.."});

    row.turn(90);
    carry(row, leveltext::pointerFor(row, 0, 0, leveltext::slotCentre(block, 9, 3)));
    std::unique_ptr<Shape> inHand(block.cut(row));
    ASSERT_NE(inHand, nullptr);
    EXPECT_EQ(leveltext::emptySlots(block), 8);
    EXPECT_EQ(leveltext::filled(level), (std::vector<std::string>{"####", "####", "##.."}));

    set.reset();
    inHand->update(0.5f);
    int cells = 0;
    for (const auto& column : inHand->cells)
        for (const Matter* matter : column)
            cells += matter != nullptr && matter->animation->time > 0;
    EXPECT_EQ(cells, 4);
}

} // namespace
