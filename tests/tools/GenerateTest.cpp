#include "tools/support/ToolRun.h"

#include "common/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

// The generator is judged only through the tool's own commands: what `generate` writes must pass
// `check` (the game's reader, layout, walls, solver and replay) and `grade` must find in it what
// was asked for.
namespace {


struct Size {
    const char* name;
    int side;
    int pieces;
    int count;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Size.
void PrintTo(const Size& s, std::ostream* out)
{
    *out << s.side << " x " << s.side << ", " << s.pieces << " pieces";
}

class GenerateSizes : public ::testing::TestWithParam<Size> {};

TEST_P(GenerateSizes, EveryLevelChecksWithExactlyTheFewestAskedAndNoDeadSquare)
{
    const Size& s = GetParam();
    GameSession::ScratchDir dir;
    const std::string file = dir.path() + "/made.txt";
    const std::string options = "--size " + std::to_string(s.side) + " --pieces " + std::to_string(s.pieces) +
                                " --count " + std::to_string(s.count) + " --seed 11";
    const ToolRun made = tool("generate " + options + " --output " + file);
    ASSERT_EQ(made.status, 0) << made.output;

    const ToolRun check = tool("check " + file);
    ASSERT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find(std::to_string(s.count) + " level" + (s.count == 1 ? "" : "s") + ", 0 errors, 0 warnings"),
              std::string::npos)
        << check.output;
    // Laid in the middle of the shipped area's 8 x 8 grid, so its cells are the campaign's.
    const std::string size = "8 x 8";
    const std::regex solvable("level \\d+: " + size + ", solvable with " + std::to_string(s.pieces) + " piece");
    EXPECT_EQ(std::distance(std::sregex_iterator(check.output.begin(), check.output.end(), solvable), std::sregex_iterator()),
              s.count)
        << check.output;

    const ToolRun grade = tool("grade " + file);
    ASSERT_EQ(grade.status, 0) << grade.output;
    const std::regex noDead(", 0 dead squares;");
    EXPECT_EQ(std::distance(std::sregex_iterator(grade.output.begin(), grade.output.end(), noDead), std::sregex_iterator()),
              s.count)
        << grade.output;
}

// The name becomes part of the test's name, so it must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Shipped, GenerateSizes,
                         ::testing::Values(Size{"fiveOne", 5, 1, 3}, Size{"fiveThree", 5, 3, 3}, Size{"sixFive", 6, 5, 3},
                                           Size{"sevenSix", 7, 6, 3}, Size{"eightEight", 8, 8, 3},
                                           Size{"eightTen", 8, 10, 2}),
                         [](const ::testing::TestParamInfo<Size>& info) { return std::string(info.param.name); });

TEST(Generate, OneSeedAlwaysMakesTheSameLevelsAndAnotherSeedOthers)
{
    const ToolRun a = shell("\"$TOOL\" generate --size 7 --pieces 5 --count 4 --seed 3 2>/dev/null");
    const ToolRun b = shell("\"$TOOL\" generate --size 7 --pieces 5 --count 4 --seed 3 2>/dev/null");
    const ToolRun c = shell("\"$TOOL\" generate --size 7 --pieces 5 --count 4 --seed 4 2>/dev/null");
    ASSERT_EQ(a.status, 0);
    EXPECT_EQ(a.output, b.output);
    EXPECT_NE(a.output, c.output);
    // The campaign's maze area, as its file gives it.
    const std::string campaign = GameSession::readFile(std::string(ORVANDEL_SOURCE_DIR) + "/data/level.txt");
    EXPECT_EQ(a.output.rfind(campaign.substr(0, campaign.find('\n') + 1) + "4\n", 0), 0u) << a.output;
}

TEST(Generate, AskedGradeIsTheGradeGiven)
{
    GameSession::ScratchDir dir;
    const std::string file = dir.path() + "/graded.txt";
    const ToolRun made = tool("generate --size 6 --pieces 4 --grade 6 --count 3 --seed 2 --output " + file);
    ASSERT_EQ(made.status, 0) << made.output;
    EXPECT_NE(made.output.find("level 3: 6 x 6, 4 pieces, grade 6, after "), std::string::npos) << made.output;
    const ToolRun grade = tool("grade " + file);
    ASSERT_EQ(grade.status, 0) << grade.output;
    const std::regex six(", grade 6 = [^:]+: 8 x 8, fewest 4 pieces");
    EXPECT_EQ(std::distance(std::sregex_iterator(grade.output.begin(), grade.output.end(), six), std::sregex_iterator()), 3)
        << grade.output;
}

// Asked for a choice of routes, every level has at least that many simple routes and the grade
// finds some of them untileable; asked for a tight block, its pieces pack in at most so many ways.
// Both pass check.
TEST(Generate, RouteChoiceAndTightPackingAreWhatTheGradeFinds)
{
    GameSession::ScratchDir dir;
    const std::string routes = dir.path() + "/routes.txt";
    ASSERT_EQ(tool("generate --size 8 --pieces 6 --routes 2 --count 2 --seed 5 --output " + routes).status, 0);
    const std::string tight = dir.path() + "/tight.txt";
    ASSERT_EQ(tool("generate --size 8 --pieces 9 --packings 1000 --seed 3 --output " + tight).status, 0);
    for (const std::string& file : {routes, tight}) {
        const ToolRun check = tool("check " + file);
        EXPECT_EQ(check.status, 0) << check.output;
        EXPECT_NE(check.output.find("0 errors, 0 warnings"), std::string::npos) << check.output;
    }

    const ToolRun graded = tool("grade " + routes);
    ASSERT_EQ(graded.status, 0) << graded.output;
    const std::regex choice("(\\d+) routes, (\\d+) tileable");
    int levels = 0;
    for (std::sregex_iterator it(graded.output.begin(), graded.output.end(), choice), end; it != end; ++it, ++levels) {
        EXPECT_GE(std::stoi((*it)[1]), 2) << graded.output;
        EXPECT_LT(std::stoi((*it)[2]), std::stoi((*it)[1])) << graded.output;
    }
    EXPECT_EQ(levels, 2) << graded.output;

    const ToolRun packed = tool("grade " + tight);
    ASSERT_EQ(packed.status, 0) << packed.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(packed.output, m, std::regex("(\\d+) packings? in the block"))) << packed.output;
    EXPECT_LE(std::stol(m[1]), 1000) << packed.output;
    EXPECT_NE(packed.output.find("fewest 9 pieces"), std::string::npos) << packed.output;
}

// Status 2 goes with arguments that are wrong in themselves, status 1 with a well-formed request
// that could not be carried out, such as too few drafts or an unwritable file.
struct Refusal {
    const char* name;
    const char* arguments;
    int status;
    const char* expected;
};

void PrintTo(const Refusal& r, std::ostream* out)
{
    *out << r.arguments;
}

class GenerateRefuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(GenerateRefuses, SaysWhyAndWritesNoLevels)
{
    const Refusal& r = GetParam();
    const ToolRun result = tool(std::string("generate ") + r.arguments);
    EXPECT_EQ(result.status, r.status) << result.output;
    EXPECT_NE(result.output.find(r.expected), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("0 115 340 340"), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, GenerateRefuses,
    ::testing::Values(
        // What no draft can give is said at once, with the real reason, and no draft is tried.
        Refusal{"moreSquaresThanTheMaze", "--size 5 --pieces 7", 2, "generate: a 5 x 5 maze has 25 squares; 7 pieces need 28"},
        Refusal{"tooManyPieces", "--size 5 --pieces 10", 2, "generate: a 5 x 5 maze has 25 squares; 10 pieces need 40"},
        // 24 squares fit in 25, but a route of 21 leaves no room to turn: the drafts' own bound.
        Refusal{"noRoomForTheRoute", "--size 5 --pieces 6", 2,
                "generate: the routes drawn on a 5 x 5 maze run at most 18 squares, leaving room beside them; "
                "6 pieces need a route of at least 21"},
        // 7 - 1 = 6 is the least the formula gives seven pieces; the most, 7 + 1 + 6.64 + 6 + 1 + 2 +
        // 62 / 8 + 2 + 1 - 1 = 33.4, on an 8 x 8 maze whose 62 other squares are all decoys.
        Refusal{"gradeBelowReach", "--size 8 --pieces 7 --grade 5", 2,
                "generate: a level of 7 fewest pieces on an 8 x 8 maze grades 6 to 49 by the formula in --help, "
                "so never 5"},
        Refusal{"gradeAboveReach", "--size 8 --pieces 7 --grade 50", 2, "grades 6 to 49 by the formula in --help, so never 50"},
        // Within reach but rare: bounded by the tries, then said.
        Refusal{"rareGrade", "--size 5 --pieces 1 --grade 5 --tries 200", 1,
                "no 5 x 5 level with exactly 1 fewest piece and grade 5 in 200 drafts"},
        // 340 / 9 = 37.8 units a cell, under the 40 the matter is drawn at; 340 / 8 = 42.5 fits.
        Refusal{"cellsTooSmall", "--size 9 --pieces 4", 2,
                "generate: a 9 x 9 maze has cells of 37.8 units in the maze area 340 units wide, smaller than the "
                "matter drawn in them (40 to 50 units); the largest size that fits is 8 x 8"},
        Refusal{"cellsFarTooSmall", "--size 16 --pieces 4", 2, "a 16 x 16 maze has cells of 21.2 units"},
        Refusal{"noSize", "--pieces 4", 2, "say how big and how many pieces"},
        Refusal{"oneRoute", "--size 8 --pieces 4 --routes 1", 2, "--routes needs a whole number from 2 to 100"},
        Refusal{"sizeTooSmall", "--size 4 --pieces 2", 2, "--size needs a whole number from 5 to 16"},
        Refusal{"piecesNotANumber", "--size 6 --pieces four", 2, "--pieces needs a whole number from 1 to 10"},
        Refusal{"unknownOption", "--size 6 --pieces 2 --colour blue", 2, "unknown option --colour"},
        Refusal{"unwritable", "--size 6 --pieces 2 --output /nonexistent/dir/made.txt", 1,
                "cannot write /nonexistent/dir/made.txt"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

} // namespace
