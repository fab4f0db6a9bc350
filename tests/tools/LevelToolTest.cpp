/*
 * Runs the level tool as a command and judges it by exit status and printed text, then calls the
 * classes for packing, piece turns, screen layout and replay directly. The command tests pass
 * fixture files through check and solve, while the direct ones build small inputs by hand and
 * compare results with known answers. Tests that need a PieceCatalog set the global
 * Seams::noWindowRecordsOnly before building it or loading a level. Nothing here resets that flag,
 * so it stays set for whatever runs later in the same process.
 */
#include "BlockPacker.h"
#include "PieceCatalog.h"
#include "ScreenLayout.h"
#include "SolutionReplay.h"
#include "Solver.h"
#include "base/Seams.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/Square.h"
#include "tools/support/ToolRun.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <regex>
#include <set>
#include <string>

// How the campaign's difficulty rises is CampaignTest's, by the grades its notes give.
TEST(LevelTool, ShippedCampaignChecksClean)
{
    const ToolRun run = tool(std::string("check ") + ORVANDEL_SOURCE_DIR + "/data/level.txt");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(", 0 errors, 0 warnings"), std::string::npos) << run.output;

    // Groups 1 to 4 are the level number, columns, rows and piece count. The pattern stops at
    // "piece", so it matches the singular and the plural alike. A level reported as an error has
    // no such line and adds nothing to the vectors below.
    const std::regex line(R"(level (\d+): (\d+) x (\d+), solvable with (\d+) piece)");
    std::vector<int> pieces;
    std::set<int> columnsToRows;
    for (std::sregex_iterator it(run.output.begin(), run.output.end(), line), end; it != end; ++it) {
        pieces.push_back(std::stoi((*it)[4]));
        // The proportion is kept as a whole number of thousandths so that equal shapes collapse to
        // one entry in the set: 5 x 5 and 8 x 8 both give 1000, while 8 x 6 would give 1333. The
        // multiplication must come first, or the integer division would drop the fraction.
        columnsToRows.insert(std::stoi((*it)[2]) * 1000 / std::stoi((*it)[3]));
    }
    // This has to stop the test rather than just record a failure, because front() and back()
    // below are undefined on an empty vector.
    ASSERT_GE(pieces.size(), 15u);
    EXPECT_LE(pieces.front(), 2);
    EXPECT_GE(pieces.back(), 9);
    EXPECT_EQ(columnsToRows.size(), 1u) << "every level shares the maze area's proportion";
}

struct FixtureCase {
    const char* file;
    int status;
    // Each text must occur somewhere in the output. They are searched for independently, so their
    // order here does not assert an order of lines.
    std::vector<const char*> expected;
};

// GoogleTest finds this overload through the argument's type and uses it to show the parameter in
// test listings and failures. Without it the struct would be printed as raw bytes.
void PrintTo(const FixtureCase& c, std::ostream* out)
{
    *out << c.file;
}

class LevelToolFixtures : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(LevelToolFixtures, CheckReportsWhatTheFileHolds)
{
    const FixtureCase& c = GetParam();
    const ToolRun run = tool("check " + fixture(c.file));
    // A wrong status does not end the test, so the expected texts are still compared and one run
    // shows everything that differs.
    EXPECT_EQ(run.status, c.status) << run.output;
    for (const char* text : c.expected)
        EXPECT_NE(run.output.find(text), std::string::npos) << "missing \"" << text << "\" in\n" << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Files, LevelToolFixtures,
    ::testing::Values(
        FixtureCase{"solvable.txt", 0, {"solvable.txt:4: level 1: 5 x 5, solvable with 1 piece", "level 2: 5 x 5, solvable with 2 pieces", "2 levels, 0 errors, 0 warnings"}},
        // Eight Z pieces fit the block, nine do not: the supply decides.
        FixtureCase{"staircase-8.txt", 0, {"solvable with 8 pieces"}},
        FixtureCase{"staircase-9.txt", 1, {"error: not solvable: no 10 pieces or fewer, cut from one block"}},
        FixtureCase{"too-long.txt", 1, {"the shortest route takes 44 squares, more than the block's 40 cells"}},
        FixtureCase{"no-route.txt", 1, {"no route of squares that pieces can fill joins the start to the end"}},
        // A wall marked on one side stops only the path leaving that side.
        FixtureCase{"one-way.txt", 1, {"level 1: 8 x 8, solvable with 2 pieces", "level 2: error: not solvable", "level 1: warning: the wall between squares (3,3) and (4,3) is marked on the right side only", "level 2: warning: the wall between squares (4,3) and (5,3) is marked on the left side only"}},
        FixtureCase{"closed-route.txt", 1, {"error: not solvable"}},
        FixtureCase{"bad-layout.txt", 1, {"level 1: error: cells are 48.00 x 60.00 units, not square", "level 2: error: matter block lies under shape button"}},
        FixtureCase{"malformed.txt", 1, {"malformed.txt:6:"}},
        // Levels left out first and in the middle: the others keep their own numbers and lines.
        FixtureCase{"left-out.txt", 1, {"left-out.txt:3: level 1: no start square (S); the level is left out\n",
                                        "left-out.txt:15: level 3: no end square (E); the level is left out\n",
                                        "left-out.txt:9: level 2: 5 x 5, solvable with 1 piece\n",
                                        "left-out.txt:21: level 4: error: not solvable",
                                        "left-out.txt:27: level 5: 5 x 5, solvable with 2 pieces\n",
                                        "3 levels, 3 errors, 0 warnings"}},
        FixtureCase{"does-not-exist.txt", 1, {"cannot open the file"}}),
    [](const ::testing::TestParamInfo<FixtureCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter's name, and each
        // name must be unique. "staircase-8.txt" is cut at its first dot and becomes
        // "staircase_8". Two fixtures that differ only in extension or punctuation would therefore
        // clash.
        std::string name = info.param.file;
        name = name.substr(0, name.find('.'));
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(LevelTool, SolvePrintsTheMazeTheBlockAndBothMoves)
{
    const ToolRun run = tool("solve " + fixture("solvable.txt") + " 2");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("level 2, 5 x 5: 2 pieces"), std::string::npos) << run.output;
    // The top row of the route: start, then the first piece along the corridor.
    EXPECT_NE(run.output.find("|SA   A   A   A |###|"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("A: template 1 turned 0, cut from block slots"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("B: template "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("block (o: matter left over)"), std::string::npos) << run.output;
}

TEST(LevelTool, SolveRefusesMissingAndUnsolvableLevels)
{
    // Status 2 stands for a command line that cannot be carried out: a level the file lacks (it
    // has two), a word that is no number, or no command. Status 1 is kept for a level that was
    // found but has no solution.
    EXPECT_EQ(tool("solve " + fixture("solvable.txt") + " 3").status, 2);
    EXPECT_EQ(tool("solve " + fixture("solvable.txt") + " zero").status, 2);
    EXPECT_EQ(tool("solve " + fixture("staircase-9.txt") + " 1").status, 1);
    EXPECT_EQ(tool("").status, 2);
}

struct PackCase {
    // The number of pieces wanted of each template, by zero-based index. A piece covers four cells
    // and the block has 40, so ten pieces is the ceiling and the case with eleven fails on area
    // alone. Area is not enough, though: nine pieces of index 5 need only 36 cells and still do
    // not fit.
    int counts[7];
    bool fits;
};

TEST(BlockPacker, KnownPackingsOfTheTenByFourBlock)
{
    Seams::noWindowRecordsOnly = true;
    const PieceCatalog catalog;
    BlockPacker packer(catalog, 10, 4);
    const PackCase cases[] = {
        {{10, 0, 0, 0, 0, 0, 0}, true},  {{0, 0, 10, 0, 0, 0, 0}, true},  {{0, 10, 0, 0, 0, 0, 0}, false},
        {{0, 0, 0, 0, 0, 5, 5}, false},  {{0, 0, 0, 0, 0, 8, 0}, true},   {{0, 0, 0, 0, 0, 9, 0}, false},
        {{2, 2, 2, 1, 1, 1, 1}, true},   {{0, 0, 0, 0, 0, 0, 0}, true},   {{11, 0, 0, 0, 0, 0, 0}, false},
    };
    for (const PackCase& c : cases) {
        std::vector<BlockPacker::Cut> cuts;
        EXPECT_EQ(packer.pack(c.counts, cuts), c.fits) << c.counts[0] << c.counts[1] << c.counts[5];
        // The yes-or-no query must agree with the call that also produces the cuts.
        EXPECT_EQ(packer.fits(c.counts), c.fits);
        if (!c.fits)
            continue;
        std::set<int> used;
        int perTemplate[7] = {};
        for (const BlockPacker::Cut& cut : cuts) {
            ++perTemplate[cut.templateIndex];
            for (const PieceCatalog::Cell& cell : cut.cells) {
                EXPECT_TRUE(cell.column >= 0 && cell.column < 10 && cell.row >= 0 && cell.row < 4);
                // Numbers the slots column by column, so (2,3) is 11 and (3,0) is 12. The numbers
                // are unique only for rows 0 to 3, which the line above checks; insert() reports
                // false in second when a slot was already taken.
                EXPECT_TRUE(used.insert(cell.column * 4 + cell.row).second) << "two cuts share a slot";
            }
        }
        // The cuts must hold exactly the pieces asked for, neither fewer nor extra, so the case of
        // all zeros also demands that no cut is returned.
        for (int t = 0; t < 7; ++t)
            EXPECT_EQ(perTemplate[t], c.counts[t]);
    }
}

TEST(PieceCatalog, QuarterTurnsFollowTheShapesMatrix)
{
    Seams::noWindowRecordsOnly = true;
    const PieceCatalog catalog;
    // 19 layouts: I, S and Z have two, O one, T, L and J four.
    EXPECT_EQ(catalog.orientations().size(), 19u);
    // Template 1 turned 90 stands in one column.
    const PieceCatalog::Orientation upright = catalog.layout(0, 90);
    EXPECT_EQ(upright.columns, 1);
    EXPECT_EQ(upright.rows, 4);
    // Template 2 (.X. / XXX) turned counter-clockwise points to the left.
    const PieceCatalog::Orientation left = catalog.layout(1, 90);
    // layout() takes the zero-based index, so 1 is template 2. The first cell is the tip of the
    // shape: turned counter-clockwise it lands in column 0, whereas a clockwise turn would put it
    // in column 1.
    EXPECT_EQ(left.cells[0].column, 0);
    EXPECT_EQ(left.cells[0].row, 1);
    EXPECT_EQ(left.columns, 2);
}

struct LayoutCase {
    const char* what;
    Vec3 centre;
    Vec3 area;
    int columns;
    int rows;
    // Otherwise a part of the message that at least one reported problem must contain.
    const char* problem; // null: fits
};

TEST(ScreenLayout, LimitsOfTheShippedArea)
{
    const LayoutCase cases[] = {
        {"5 x 5, cells 48", {0, 100, 0}, {240, 240, 0}, 5, 5, nullptr},
        {"8 x 8, cells 30", {0, 100, 0}, {240, 240, 0}, 8, 8, nullptr},
        {"4 x 4, cells 60: block under the buttons", {0, 100, 0}, {240, 240, 0}, 4, 4, "matter block lies under shape button"},
        {"cells 50, matter reaches the buttons", {0, 100, 0}, {250, 250, 0}, 5, 5, "matter block lies under shape button"},
        {"maze above the top", {0, 200, 0}, {240, 240, 0}, 6, 6, "maze reaches off the screen"},
        {"block below the bottom", {0, 0, 0}, {240, 240, 0}, 6, 6, "matter block reaches off the screen"},
        {"maze over the reset button", {250, 0, 0}, {240, 240, 0}, 8, 8, "maze lies under the reset button"},
        {"not square", {0, 100, 0}, {240, 200, 0}, 6, 6, "not square"},
    };
    for (const LayoutCase& c : cases) {
        // Cell size comes from the width alone. In the "not square" case that gives 240 / 6 = 40,
        // while the height would give 200 / 6, about 33.3.
        const float cell = c.area.x / c.columns;
        // Y grows upward, so the block is placed below the maze. For 5 rows of 48 the drop is 5 *
        // 48 * 0.75 + 60 = 240, which puts the block at y = -140 when the maze is centred at 100.
        const Vec3 block{c.centre.x, c.centre.y - (c.rows * cell * 0.75f + 60), 0};
        const ScreenLayout layout(c.centre, c.area, c.columns, c.rows, block, cell, 10, 4);
        const std::vector<std::string> problems = layout.problems();
        if (!c.problem) {
            EXPECT_TRUE(problems.empty()) << c.what << ": " << (problems.empty() ? "" : problems[0]);
            continue;
        }
        bool found = false;
        // One layout can break several limits at once, so the expected problem may stand anywhere
        // in the list.
        for (const std::string& p : problems)
            found = found || p.find(c.problem) != std::string::npos;
        EXPECT_TRUE(found) << c.what;
    }
}

// Matter is drawn 40 to 50 units across whatever the square: a square narrower than 40 is warned
// of, and one under the smallest cell is already an error, not warned of twice.
TEST(ScreenLayout, WarnsOfCellsSmallerThanTheMatterDrawnInThem)
{
    // The cases sit on both sides of the limits: 320 / 8 is exactly 40 and passes, 319 / 8 is
    // 39.875 and is warned of, and 72 / 8 is 9, too small even for a warning.
    const struct {
        float area;
        int side;
        bool warned;
    } cases[] = {{240, 5, false}, {340, 8, false}, {320, 8, false}, {319, 8, true}, {240, 8, true}, {72, 8, false}};
    for (const auto& c : cases) {
        const float cell = c.area / c.side;
        // Only the warnings are read here, so the block can stay at the origin without regard to
        // what it overlaps.
        const ScreenLayout layout({0, 100, 0}, {c.area, c.area, 0}, c.side, c.side, {0, 0, 0}, cell, 10, 4);
        const std::vector<std::string> warnings = layout.warnings();
        EXPECT_EQ(warnings.size(), c.warned ? 1u : 0u) << "cells of " << cell;
        if (c.warned) {
            EXPECT_NE(warnings[0].find("smaller than the matter drawn in them (40 to 50 units)"), std::string::npos)
                << warnings[0];
        }
    }

    // Through check: the 8 x 8 level of the fixture's 240-unit area, by its line; the 5 x 5 ones are not.
    const ToolRun run = tool("check " + fixture("graded.txt"));
    EXPECT_NE(run.output.find(fixture("graded.txt") + ":25: level 4: warning: cells are 30 units wide, smaller than "
                                                      "the matter drawn in them (40 to 50 units)"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("4 levels, 0 errors, 1 warning"), std::string::npos) << run.output;
}

TEST(SolutionReplay, TheGameHasTheLastWord)
{
    Seams::noWindowRecordsOnly = true;
    // Level 1 of the fixture: start, two corridor squares and the end in one row.
    LevelSet set(fixture("solvable.txt").c_str());
    ASSERT_GE(set.count(), 1);
    // The level is reached through the set, which has to stay alive as long as this reference is
    // used.
    Level& level = *set.levels[0];
    const PieceCatalog catalog;
    BlockPacker packer(catalog, 10, 4);

    // Claimed: one upright piece down through the start, across its bottom wall. The game refuses.
    Solver::Solution bogus;
    bogus.pieces.push_back(Solver::Piece{0, 90, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}});
    // The cut takes the block's first column, rows 0 to 3, which is a valid upright piece in a
    // block four rows high. The refusal can then come only from where the piece is laid in the
    // maze.
    bogus.cuts.push_back(BlockPacker::Cut{0, 90, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}});
    std::string why;
    EXPECT_FALSE(SolutionReplay::play(level, bogus, why));
    EXPECT_NE(why.find("the maze refused the piece"), std::string::npos) << why;

    // The real one, cut from the block's bottom row, is accepted and solves the level.
    LevelSet fresh(fixture("solvable.txt").c_str());
    Solver::Solution real;
    real.pieces.push_back(Solver::Piece{0, 0, {{0, 2}, {1, 2}, {2, 2}, {3, 2}}});
    // Cells are given as column and row, so these are the last four columns of row 3, the lowest
    // of the block's four rows.
    real.cuts.push_back(BlockPacker::Cut{0, 0, {{6, 3}, {7, 3}, {8, 3}, {9, 3}}});
    // Replaying changes the level it is given, as the checks below show, which is why this attempt
    // uses a newly loaded set instead of the one the refused piece was played on.
    EXPECT_TRUE(SolutionReplay::play(*fresh.levels[0], real, why)) << why;
    EXPECT_TRUE(fresh.levels[0]->isSolved());
    // The grid is indexed by column, then row. Slot (9,3) was part of the cut and must now be
    // empty, while (5,3), just left of the cut, must still hold its matter.
    EXPECT_EQ(fresh.levels[0]->matterGrid->cells[9][3], nullptr);
    EXPECT_NE(fresh.levels[0]->matterGrid->cells[5][3], nullptr);
}
