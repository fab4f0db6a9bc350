/*
 * Tests laying a piece of matter on the maze, which either succeeds as a whole or changes nothing.
 * A case builds a maze and a piece, carries the piece so that its slot (0, 0) lies over a chosen
 * square, and calls place. On success the matter moves from the piece's cells into the squares and
 * snaps to their centres; on refusal both sides keep what they had. The table covers borders,
 * filled squares, walls, start and end, and quarter turns, and separate tests cover a turn in
 * progress, misalignment and two cells over one square.
 */
#include "puzzle/support/LevelText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace leveltext;
using Slots = std::vector<std::pair<int, int>>;

// Slots are (column, row) pairs within the unturned piece.
const Slots bar4 = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
const Slots pair = {{0, 0}, {1, 0}};
const Slots square2 = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};

// Describes a piece before it is built: the size of its grid and the slots that hold matter. The
// list may be shorter than the grid, or empty.
struct PieceSpec {
    int columns;
    int rows;
    Slots slots;
};
const PieceSpec horizontal4{4, 1, bar4};
const PieceSpec horizontal2{2, 1, pair};
const PieceSpec vertical2{1, 2, {{0, 0}, {0, 1}}};
const PieceSpec block2{2, 2, square2};

// Walks the squares column by column and keeps nulls, so two snapshots are equal only if the same
// matter sits in the same squares. Comparing fill marks would miss two pieces of matter that
// changed places.
std::vector<const Matter*> occupants(const Level& level)
{
    std::vector<const Matter*> all;
    for (const auto& column : level.squares)
        for (const Square* square : column)
            all.push_back(square->occupant);
    return all;
}

std::vector<const Matter*> cellsOf(const Shape& shape)
{
    std::vector<const Matter*> all;
    for (const auto& column : shape.cells)
        for (const Matter* matter : column)
            all.push_back(matter);
    return all;
}

// Lays the piece with its slot (0, 0) on square (column, row) and checks the all-or-nothing rule:
// on success every cell of the piece is now the occupant of the square under it, centred there; on
// refusal nothing has changed. Returns the filled squares afterwards.
std::vector<std::string> placed(Level& level, Shape& piece, int column, int row, bool expected, const char* what)
{
    // The column may be -1 or the piece may hang over an edge; those are the cases that must be
    // refused.
    carry(piece, pointerFor(piece, 0, 0, squareCentre(level, column, row)));
    const auto squaresBefore = occupants(level);
    const auto cellsBefore = cellsOf(piece);
    // Matter and world positions are noted before the call, because an accepted piece has its
    // cells emptied and could no longer tell what lay where.
    std::vector<std::pair<const Matter*, Vec3>> moving;
    for (int c = 0; c < piece.columns; ++c)
        for (int r = 0; r < piece.rows; ++r)
            if (piece.cells[c][r])
                moving.emplace_back(piece.cells[c][r], piece.cellPosition(c, r));

    const bool accepted = level.place(piece);
    EXPECT_EQ(accepted, expected) << what;
    if (!accepted) {
        EXPECT_EQ(occupants(level), squaresBefore) << what;
        EXPECT_EQ(cellsOf(piece), cellsBefore) << what;
    } else {
        // The cells must be null after success: the squares hold the matter now, and a pointer
        // left in the piece would give it two owners.
        for (const Matter* matter : cellsOf(piece))
            EXPECT_EQ(matter, nullptr) << what;
        for (const auto& [matter, at] : moving) {
            // The target square is found from the noted position, so the check also holds for
            // turned pieces. The indices need no range check, since acceptance implies that the
            // cells were inside the maze.
            const Vec2 cell = level.cellAt(at);
            const Square* square = level.squares[static_cast<int>(cell.x)][static_cast<int>(cell.y)];
            EXPECT_EQ(square->occupant, matter) << what;
            EXPECT_EQ(matter->position.x, square->position.x) << what;
            EXPECT_EQ(matter->position.y, square->position.y) << what;
            EXPECT_EQ(matter->scale.x, square->scale.x) << what;
        }
    }
    return filled(level);
}

TEST(PlaceTest, Rules)
{
    struct Case {
        const char* what;
        std::vector<std::string> maze;
        std::vector<std::string> before;
        PieceSpec piece;
        float angle;
        int column, row; // the square under slot (0, 0)
        bool accepted;
        std::vector<std::string> after;
    };
    // A wall inside the piece refuses it whichever of the two squares records it, unlike the path
    // search, which looks at the square being left. Walls on the piece's outer edge do not count.
    // The start and the end refuse a piece that also covers the square directly above or below
    // them, but may be crossed sideways. A quarter turn sends slots 0 to 3 upwards: from row 3
    // they cover rows 3, 2, 1 and 0, while from row 2 the last falls on row -1 and the piece is
    // refused.
    const Case cases[] = {
        {"inside, on empty squares", {"S00E", "0000"}, {}, horizontal4, 0, 0, 1, true, {"....", "####"}},
        {"one cell past the right edge", {"S0E", "000"}, {}, horizontal4, 0, 0, 1, false, {"...", "..."}},
        {"one cell left of the maze", {"S0E", "000"}, {}, horizontal2, 0, -1, 1, false, {"...", "..."}},
        {"one cell below the maze", {"S0E", "000"}, {}, vertical2, 0, 1, 1, false, {"...", "..."}},
        {"one cell over a filled square", {"S00E", "0000"}, {"....", "..#."}, horizontal2, 0, 1, 1, false,
         {"....", "..#."}},
        {"across a right wall", {"S00E", "0100"}, {}, horizontal2, 0, 1, 1, false, {"....", "...."}},
        {"across a left wall recorded on one side only", {"S00E", "0040"}, {}, horizontal2, 0, 1, 1, false,
         {"....", "...."}},
        {"across a bottom wall", {"S80E", "0000"}, {}, vertical2, 0, 1, 0, false, {"....", "...."}},
        {"across a top wall recorded below only", {"S00E", "0200"}, {}, vertical2, 0, 1, 0, false, {"....", "...."}},
        {"the wall runs between the piece and earlier matter", {"S00E", "1000"}, {"....", "#..."}, horizontal2, 0, 1,
         1, true, {"....", "###."}},
        {"walls on the outer border", {"S00E", "0001", "0089"}, {}, block2, 0, 2, 1, true, {"....", "..##", "..##"}},
        {"start with a cell below it", {"S00E", "0000"}, {}, vertical2, 0, 0, 0, false, {"....", "...."}},
        {"start with a cell above it", {"000E", "S000"}, {}, vertical2, 0, 0, 0, false, {"....", "...."}},
        {"through the start sideways", {"S00E", "0000"}, {}, horizontal2, 0, 0, 0, true, {"##..", "...."}},
        {"end with a cell below it", {"S00E", "0000"}, {}, vertical2, 0, 3, 0, false, {"....", "...."}},
        {"through the end sideways", {"S00E", "0000"}, {}, horizontal2, 0, 2, 0, true, {"..##", "...."}},
        {"on closed squares", {"SXXE", "0XX0"}, {}, block2, 0, 1, 0, true, {".##.", ".##."}},
        {"far from the start and from all matter", {"S000000E", "00000000", "00000000"}, {}, horizontal4, 0, 4, 2,
         true, {"........", "........", "....####"}},
        {"turned a quarter: slot (0, 0) at the bottom", {"S0", "00", "00", "E0"}, {}, horizontal4, 90, 1, 3, true,
         {".#", ".#", ".#", ".#"}},
        {"turned a quarter, too long for the maze", {"S0", "00", "0E"}, {}, horizontal4, 90, 1, 2, false,
         {"..", "..", ".."}},
        {"no cells", {"S00E"}, {}, PieceSpec{2, 2, {}}, 0, 0, 0, true, {"...."}},
    };
    for (const Case& c : cases) {
        const auto got = read(file(c.maze));
        ASSERT_EQ(got.set->count(), 1) << c.what << got.output;
        Level& level = *got.set->levels[0];
        fill(level, c.before);
        // Built with the level's own cell size, so neighbouring slots lie exactly one square
        // apart.
        auto shape = piece(c.piece.columns, c.piece.rows, c.piece.slots, level.cellSize, c.angle);
        EXPECT_EQ(placed(level, *shape, c.column, c.row, c.accepted, c.what), c.after) << c.what;
    }
}

TEST(PlaceTest, ATurnCountsAtOnceWhileThePictureStillTurns)
{
    const auto got = read(file({"S0", "00", "00", "E0"}));
    Level& level = *got.set->levels[0];
    auto shape = piece(4, 1, bar4, level.cellSize);
    shape->turn(90);
    // If placing followed the drawn angle, the bar of four would still lie almost flat and reach
    // past the edge of this maze of two columns.
    shape->update(0.01f); // the drawing is a few degrees into its quarter turn
    EXPECT_LT(shape->rotation, 45.0f);
    EXPECT_EQ(placed(level, *shape, 1, 3, true, "turned"), (std::vector<std::string>{".#", ".#", ".#", ".#"}));
}

TEST(PlaceTest, TheMatterSnapsToTheSquares)
{
    const auto got = read(file({"S00E", "0000"}));
    Level& level = *got.set->levels[0];
    auto shape = piece(2, 1, pair, level.cellSize);
    const Vec3 aligned = pointerFor(*shape, 0, 0, squareCentre(level, 1, 1));
    // The shift leaves slot (0, 0) over square (1, 1) but off its centre, so equal positions
    // afterwards show that the matter was moved.
    carry(*shape, Vec3{aligned.x + 13, aligned.y - 17, 0});
    // Fetched before placing, which empties the cell.
    const Matter* left = shape->cells[0][0];
    ASSERT_TRUE(level.place(*shape));
    EXPECT_EQ(level.squares[1][1]->occupant, left);
    EXPECT_EQ(left->position.x, level.squares[1][1]->position.x);
    EXPECT_EQ(left->position.y, level.squares[1][1]->position.y);
}

TEST(PlaceTest, TwoCellsOverOneSquareAreRefused)
{
    // Not a piece the game cuts (its cells are half a square), but placing it must not lose matter.
    const auto got = read(file({"S00E", "0000"}));
    Level& level = *got.set->levels[0];
    auto shape = piece(2, 1, pair, level.cellSize / 2);
    const Vec3 centre = squareCentre(level, 1, 1);
    // The cells are half a square apart. With the first 5 left of the centre, the second lies 5
    // short of the right edge, so both fall in square (1, 1).
    carry(*shape, pointerFor(*shape, 0, 0, Vec3{centre.x - 5, centre.y, 0}));
    const Vec2 first = level.cellAt(shape->cellPosition(0, 0));
    const Vec2 second = level.cellAt(shape->cellPosition(1, 0));
    // Confirms the setup first: if the cells lay over different squares, a refusal would prove
    // nothing about sharing one.
    ASSERT_EQ(first.x, second.x);
    ASSERT_EQ(first.y, second.y);
    EXPECT_FALSE(level.place(*shape));
    EXPECT_EQ(filled(level), (std::vector<std::string>{"....", "...."}));
    // Were the piece accepted, the second cell would take the place of the first in the square.
    // Both must therefore still be in the piece.
    EXPECT_NE(shape->cells[0][0], nullptr);
    EXPECT_NE(shape->cells[1][0], nullptr);
}

} // namespace
