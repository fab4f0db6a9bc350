#include "Grader.h"
#include "LevelProof.h"
#include "MazeModel.h"
#include "PlayerSolver.h"
#include "Technique.h"
#include "base/Seams.h"
#include "common/ScratchDir.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"
#include "tools/support/ToolRun.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// The player's solver against levels made for it. The fixture techniques.txt holds, for each
// technique in rank order, a level that needs it and a near miss that looks the same and does
// not, each a small maze in the 8 x 8 grid:
//
//  1, 2  count off fours: eight squares in a row, two straight pieces; six squares and a pocket
//        of two by the end, where the second piece takes two of the route and both spares.
//  3, 4  a spare in a pocket: seven squares and a pocket above the sixth, the second piece a T;
//        the same with eight squares, where the pocket is not needed.
//  5, 6  turn the shape: three straight runs, the middle one upright; a route whose pieces lie
//        as the buttons show them (a straight piece, a Z and a J), though it bends.
//  7, 8  a spare on a closed square: seven squares and a closed square open above the sixth;
//        eight squares beside the same closed square.
//  9, 10 count from both ends: fourteen squares, and a pocket of two beside the fifth and sixth
//        squares; from either end the last piece finds no spares, from both the square piece
//        patches the middle; with the pocket beside the end instead, counting from the start wins.
// 11, 12 cut with care: one way to win with eight pieces, which cut in laying order from either end
//        run out of block; cut with the awkward shapes first they fit. A pocket by the end gives a
//        second way whose pieces cut in laying order.
// 13, 14 shift the count: fourteen squares along a row and back, a pocket by the start and one by
//        the end; every count from an end, or from both, leaves two squares with one spare. With
//        both pockets by the start, counting from the end wins.
// 15, 16 reject the shortest route: the short way turns in a hairpin at the second piece, where no
//        piece fits and no spare can shift it; the way round the top can be built. Open the
//        hairpin into a room and the short way is built with the square piece in the middle.
// 17, 18 plan the whole block: one way to win with eight pieces that no careful order of cuts at
//        the first free place fits; one more pocket gives a way whose pieces cut in order.
// 19, 20 the block binds: a staircase of nine Z and S pieces that do not fit, ten with pockets
//        that do; a wall opened short-cuts it to nine pieces that fit.
namespace {

struct Pair {
    int technique;
    int needs;     // level number in techniques.txt
    int nearMiss;
};

void PrintTo(const Pair& p, std::ostream* out)
{
    *out << technique::table[p.technique].name;
}

class TechniqueLevels : public ::testing::TestWithParam<Pair> {
protected:
    static void SetUpTestSuite()
    {
        Seams::noWindowRecordsOnly = true;
        set = std::make_unique<LevelSet>(fixture("techniques.txt").c_str());
    }
    static void TearDownTestSuite() { set.reset(); }
    static Level& level(int number) { return *set->levels[static_cast<size_t>(number - 1)]; }
    static std::unique_ptr<LevelSet> set;
};

std::unique_ptr<LevelSet> TechniqueLevels::set;

// What the solver reports is a real solution: the game's own cutting, placing and path check play it.
void expectPlayed(Level& level, const PlayerSolver::Result& r)
{
    ASSERT_TRUE(r.solved());
    const LevelProof proof = LevelProof::replayed(level, r.solution);
    EXPECT_TRUE(proof.solved()) << proof.explanation();
}

TEST_P(TechniqueLevels, TheLevelNeedsItAndTheNearMissDoesNot)
{
    const Pair& p = GetParam();
    ASSERT_EQ(set->count(), 20);
    {
        SCOPED_TRACE("the level that needs it");
        PlayerSolver player(MazeModel::of(level(p.needs)));
        const PlayerSolver::Result all = player.solve();
        EXPECT_EQ(all.rung, p.technique);
        EXPECT_TRUE(all.used & technique::bit(p.technique));
        if (p.technique > 0) {
            EXPECT_EQ(player.solve(technique::upTo(p.technique - 1)).outcome, PlayerSolver::Outcome::failed)
                << "the techniques before it win already";
        }
        const PlayerSolver::Result with = player.solve(technique::upTo(p.technique));
        EXPECT_EQ(with.rung, p.technique);
        expectPlayed(level(p.needs), with);
    }
    {
        SCOPED_TRACE("the near miss");
        PlayerSolver player(MazeModel::of(level(p.nearMiss)));
        const PlayerSolver::Result r = player.solve();
        ASSERT_TRUE(r.solved());
        if (p.technique > 0) {
            EXPECT_LT(r.rung, p.technique);
        } else {
            EXPECT_GT(r.rung, p.technique) << "counting off fours alone does not win it";
        }
        expectPlayed(level(p.nearMiss), r);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, TechniqueLevels,
    ::testing::Values(Pair{technique::count, 1, 2}, Pair{technique::pocket, 3, 4}, Pair{technique::turn, 5, 6},
                      Pair{technique::closed, 7, 8}, Pair{technique::ends, 9, 10}, Pair{technique::care, 11, 12},
                      Pair{technique::shift, 13, 14}, Pair{technique::detour, 15, 16}, Pair{technique::plan, 17, 18},
                      Pair{technique::binds, 19, 20}),
    [](const ::testing::TestParamInfo<Pair>& info) {
        std::string name;
        for (char c : std::string(technique::table[info.param.technique].name))
            if (c != ' ')
                name += c;
        return name;
    });

// The rung comes from the techniques allowed, not from their number: a level that needs a longer
// route fails without that one technique, whatever else is allowed, and wins with it alone added.
TEST(PlayerSolver, AppliesOnlyTheTechniquesItIsAllowed)
{
    Seams::noWindowRecordsOnly = true;
    LevelSet set(fixture("techniques.txt").c_str());
    PlayerSolver detour(MazeModel::of(*set.levels[14]));
    const int everythingElse = technique::all & ~technique::bit(technique::detour);
    EXPECT_EQ(detour.solve(everythingElse).outcome, PlayerSolver::Outcome::failed);
    const PlayerSolver::Result r = detour.solve(technique::bit(technique::detour));
    ASSERT_TRUE(r.solved());
    EXPECT_EQ(r.rung, technique::detour);
    EXPECT_EQ(r.used & ~technique::bit(technique::detour), technique::bit(technique::count))
        << "counting off fours along the longer route is all it takes";

    // Turning is a technique of its own: without it the upright run cannot be laid.
    PlayerSolver turning(MazeModel::of(*set.levels[4]));
    EXPECT_EQ(turning.solve(technique::all & ~technique::bit(technique::turn)).outcome, PlayerSolver::Outcome::failed);
    EXPECT_TRUE(turning.solve(technique::bit(technique::turn)).solved());
}

// Out of steps, the solver says it gave up rather than that the level fails.
TEST(PlayerSolver, ALimitGivesUpAndSaysSo)
{
    Seams::noWindowRecordsOnly = true;
    LevelSet set(fixture("techniques.txt").c_str());
    PlayerSolver starved(MazeModel::of(*set.levels[18]));
    starved.stepLimit = 50;
    const PlayerSolver::Result r = starved.solve();
    EXPECT_EQ(r.outcome, PlayerSolver::Outcome::gaveUp);
    EXPECT_EQ(r.rung, -1);
    EXPECT_LT(starved.steps, 60);

    // The grade, out of time, claims no rung and adds nothing for one.
    Grader grader;
    grader.timeLimit = 1e-9;
    const Grader::Report report = grader.grade(MazeModel::of(*set.levels[18]));
    EXPECT_FALSE(report.rungKnown);
    EXPECT_TRUE(report.gaveUp || !report.complete);
    for (const Grader::Term& term : Grader::terms) {
        if (std::string(term.name) == "rung") {
            EXPECT_EQ(term.value(report), 0);
        }
    }
}

// Never a false solution: what the solver reports for every level of every fixture and of the
// campaign is played through by the game's own code.
TEST(PlayerSolver, EverySolutionItReportsIsPlayedThroughByTheGame)
{
    Seams::noWindowRecordsOnly = true;
    int played = 0;
    for (const std::string& path : {fixture("techniques.txt"), fixture("graded.txt"), fixture("effort-ladder.txt"),
                                    fixture("two-routes.txt"), fixture("solvable.txt"),
                                    std::string(ORVANDEL_SOURCE_DIR) + "/data/level.txt"}) {
        LevelSet set(path.c_str());
        for (Level* level : set.levels) {
            PlayerSolver player(MazeModel::of(*level));
            const PlayerSolver::Result r = player.solve();
            if (!r.solved())
                continue;
            SCOPED_TRACE(path + " level " + std::to_string(level->blockNumber));
            const LevelProof proof = LevelProof::replayed(*level, r.solution);
            EXPECT_TRUE(proof.solved()) << proof.explanation();
            ++played;
        }
    }
    EXPECT_GE(played, 60);
}

// A name in any case leads back to its technique, and the masks count as the table ranks them.
TEST(Techniques, NamesAreTheTables)
{
    for (const technique::Entry& entry : technique::table) {
        EXPECT_EQ(technique::named(entry.name), entry.id);
        EXPECT_EQ(technique::named(technique::title(entry.id)), entry.id);
    }
    EXPECT_EQ(technique::named("no such way"), -1);
    EXPECT_EQ(technique::hardest(0), -1);
    EXPECT_EQ(technique::hardest(technique::bit(technique::pocket) | technique::bit(technique::shift)), technique::shift);
    EXPECT_EQ(technique::upTo(technique::count), 1);
    EXPECT_EQ(technique::upTo(technique::binds), technique::all);
}

} // namespace
