/*
 * Tests whether a maze counts as solved: a route of filled squares must lead from the start to the
 * end without leaving a square through one of its walls. Small hand-drawn mazes pin the rules. A
 * recursive search then serves as the reference for findPath on 400 random mazes, comparing both
 * the answer and the visited squares. Finally a route through 65536 squares tries the search at
 * the largest size, once whole and once cut by a wall.
 */
#include "puzzle/support/LevelText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace leveltext;

TEST(PathTest, Cases)
{
    struct Case {
        const char* what;
        std::vector<std::string> maze;
        std::vector<std::string> marks; // "#": filled
        bool solved;
    };
    // A hex digit is a sum of walls: 1 right, 2 top, 4 left, 8 bottom. A step is checked against
    // the walls of the square being left, not of the one entered. In S04E the route enters the 4
    // from the left in spite of its left wall; in E04S it would have to leave through that wall
    // and fails.
    const Case cases[] = {
        {"start and end side by side", {"SE"}, {"##"}, true},
        {"start directly above the end", {"S0", "E0"}, {"#.", "#."}, false},
        {"a straight row", {"S00E"}, {"####"}, true},
        {"nothing filled", {"S00E"}, {"...."}, false},
        {"all but the start", {"S00E"}, {".###"}, false},
        {"all but the end", {"S00E"}, {"###."}, false},
        {"a gap", {"S00E"}, {"##.#"}, false},
        {"a filled closed square on the only route", {"S0X0E"}, {"#####"}, false},
        {"a closed square beside the route", {"S000E", "00X00"}, {"#####", "..#.."}, true},
        {"a wall on the way", {"S1E"}, {"###"}, false},
        {"a step through a one-sided wall: A to B", {"S04E"}, {"####"}, true},
        {"the same wall the other way: B to A", {"E04S"}, {"####"}, false},
        {"the end entered through its own top wall", {"S0", "XE"}, {"##", ".#"}, true},
        {"around a corner", {"S0X", "X0X", "X0E"}, {"##.", ".#.", ".##"}, true},
        {"a wall turns the route back", {"S8X", "X0X", "X0E"}, {"##.", ".#.", ".##"}, false},
        {"open and full, two columns, end in another row", {"S00", "000", "00E"}, {"###", "###", "###"}, true},
        {"open and full, one column", {"S", "0", "E"}, {"#", "#", "#"}, false},
        {"a winding route with dead ends",
         {"S0c0", "a9a0", "3aaE"},
         {"####", "####", "####"}, true},
    };
    for (const Case& c : cases) {
        const auto got = read(file(c.maze));
        ASSERT_EQ(got.set->count(), 1) << c.what;
        Level& level = *got.set->levels[0];
        fill(level, c.marks);
        // The fill is recorded before the first call and compared after it; the second call must
        // then give the same answer, so no search state may carry over.
        const auto before = filled(level);
        EXPECT_EQ(level.isSolved(), c.solved) << c.what;
        EXPECT_EQ(filled(level), before) << c.what; // a pure query
        EXPECT_EQ(level.isSolved(), c.solved) << c.what;
    }
}

// The search as a recursion, step for step, to hold the stack version to the same visits.
bool recursivePath(const Level& level, int c, int r, std::vector<char>& visited)
{
    // Marked before the tests for matter and closed squares, so a square that is reached but
    // blocks the way counts as visited too. The comparison of visited squares depends on this.
    visited[c * level.rows + r] = 1;
    const Square* square = level.squares[c][r];
    if (!square->occupant)
        return false;
    // The end is tested after its matter but before any walls, so it must be filled, while its own
    // walls do not matter.
    if (c == level.endCell.x && r == level.endCell.y)
        return true;
    // 10 is 2 + 8, walls at top and bottom: the start and the end can be left sideways only.
    const int mask = square->kind == Square::start || square->kind == Square::end ? 10 : square->kind;
    if (square->kind == Square::closed)
        return false;
    // Squares are stored column by column: in a maze of 5 rows, column 3, row 2 is entry 3 * 5 + 2
    // = 17.
    auto seen = [&](int x, int y) { return visited[x * level.rows + y] != 0; };
    // The order left, right, up, down matters even though it cannot change the answer: a search
    // that succeeds stops at once, and which squares it has visited by then depends on the order.
    if (c > 0 && !(mask & 4) && !seen(c - 1, r) && recursivePath(level, c - 1, r, visited))
        return true;
    if (c + 1 < level.columns && !(mask & 1) && !seen(c + 1, r) && recursivePath(level, c + 1, r, visited))
        return true;
    if (r > 0 && !(mask & 2) && !seen(c, r - 1) && recursivePath(level, c, r - 1, visited))
        return true;
    if (r + 1 < level.rows && !(mask & 8) && !seen(c, r + 1) && recursivePath(level, c, r + 1, visited))
        return true;
    return false;
}

TEST(PathTest, TheStackVisitsExactlyWhatTheRecursionVisits)
{
    std::mt19937 random(20240611);
    const char cellChars[] = "0123456789abcdefX";
    std::string text = "0 0 280 200\n400\n";
    for (int n = 0; n < 400; ++n) {
        // About 12 squares in 17 become 0, 5 or a: open, walled left and right, or walled top and
        // bottom. The rest are drawn from the full set, closed squares included.
        std::string rows[5];
        for (std::string& row : rows)
            for (int c = 0; c < 7; ++c)
                row += cellChars[random() % 17 < 12 ? random() % 3 * 5 % 16 : random() % 17];
        // The start goes into columns 0 to 2 and the end into columns 4 to 6, so neither can
        // overwrite the other.
        rows[random() % 5][random() % 3] = 'S';
        rows[random() % 5][4 + random() % 3] = 'E';
        text += "7 5\n";
        for (const std::string& row : rows)
            text += "|" + row + "|\n";
    }
    const auto got = read(text);
    ASSERT_EQ(got.output, "");
    ASSERT_EQ(got.set->count(), 400);
    int solved = 0;
    for (Level* level : got.set->levels) {
        for (int c = 0; c < level->columns; ++c)
            for (int r = 0; r < level->rows; ++r)
                if (random() % 10 < 8)
                    level->squares[c][r]->setOccupant(new Matter());
        // From the start, and from every other square as well.
        for (int c = 0; c < level->columns; ++c) {
            for (int r = 0; r < level->rows; ++r) {
                // Both searches get a fresh array per starting square, since marks left from an
                // earlier search would block squares.
                std::vector<char> stack(level->columns * level->rows, 0);
                std::vector<char> recursion(stack.size(), 0);
                const bool found = level->findPath(c, r, stack);
                ASSERT_EQ(found, recursivePath(*level, c, r, recursion)) << c << "," << r;
                ASSERT_EQ(stack, recursion) << c << "," << r;
            }
        }
        solved += level->isSolved();
    }
    // Both outcomes are well represented.
    EXPECT_GT(solved, 40);
    EXPECT_LT(solved, 360);
}

// A full 256 x 256 maze whose only route snakes through every row: right along row 0, down at the
// right end, left along row 1, down at the left end, and so on. The start is the top-left square,
// the end the last square of the route.
std::string serpentine(int side, bool broken)
{
    // With side 4 and no break the rows are Saa2, 2aa8, 8aa2 and Eaa8: top and bottom walls
    // everywhere except where two rows join. Both squares of a join are opened, so it can be
    // passed in either direction.
    std::string text = "0 0 " + std::to_string(side * 4) + " " + std::to_string(side * 4) + "\n1\n" +
                       std::to_string(side) + " " + std::to_string(side) + "\n";
    const char hex[] = "0123456789abcdef";
    for (int r = 0; r < side; ++r) {
        text += '|';
        const int down = r % 2 == 0 ? side - 1 : 0; // where this row joins the next
        const int up = r % 2 == 1 ? side - 1 : 0;   // where the row above joins this one
        for (int c = 0; c < side; ++c) {
            int mask = 2 | 8;
            if (r + 1 < side && c == down)
                mask &= ~8;
            if (r > 0 && c == up)
                mask &= ~2;
            // The break is a right wall, which stops the route only where it runs to the right,
            // that is in an even row. For side 256 it falls in row 128, column 85, which
            // qualifies.
            if (c == 0 && r == 0)
                text += 'S';
            else if (r == side - 1 && c == (side % 2 == 0 ? 0 : side - 1))
                text += 'E';
            else if (broken && r == side / 2 && c == side / 3)
                text += hex[mask | 1]; // one wall across the route
            else
                text += hex[mask];
        }
        text += "|\n";
    }
    return text;
}

TEST(PathTest, ALongWindingRouteThroughAFullLargestMaze)
{
    for (bool broken : {false, true}) {
        const auto got = read(serpentine(Level::largestSide, broken));
        ASSERT_EQ(got.output, "");
        ASSERT_EQ(got.set->count(), 1);
        Level& level = *got.set->levels[0];
        ASSERT_EQ(level.columns, 256);
        for (auto& column : level.squares)
            for (Square* square : column)
                square->setOccupant(new Matter());
        EXPECT_EQ(level.isSolved(), !broken) << broken;
        // isSolved gives just the answer, so the search is run again from the start square with an
        // array whose marks can be counted. Up to the break that is 128 full rows and columns 0 to
        // 85 of the next: 32768 + 86 = 32854.
        std::vector<char> visited(256 * 256, 0);
        level.findPath(0, 0, visited);
        int seen = 0;
        for (char v : visited)
            seen += v;
        // Every square lies on the route; a broken route is walked only up to the break.
        EXPECT_EQ(seen, broken ? 128 * 256 + 256 / 3 + 1 : 256 * 256) << broken;
    }
}

} // namespace
