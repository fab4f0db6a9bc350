#include "Grader.h"
#include "Technique.h"
#include "MazeModel.h"
#include "base/Seams.h"
#include "common/ScratchDir.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"
#include "tools/support/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>

// The fixture graded.txt holds four levels whose measures are worked out by hand:
//
// 1. A corridor: S, two squares, E in one row, walled above and below, on the left border. One
//    straight piece covers it and no other piece can hold the start, so one solution; two pieces
//    cannot both be needed.
// 2. S, a, b, c in a row, c down to d, d on to E; a pocket p above b, a pocket q left of d, and a
//    corridor r, r2, r3 down from d, turning right. The six route squares need two pieces and two
//    squares more. The start's piece is S a b c or S a b p; after S a b c the rest is d E with q r
//    or r r2, after S a b p it is c d E with q or with r: four sets. r3 would need r, r2 and d in
//    its piece, leaving E alone: a decoy. Nine open squares; everything the pieces can reach is
//    eleven squares, too few for three. Each set lays a piece turned, and no template is in all.
// 3. The corridor of 1 beside a walled-off chamber of two squares: two dead squares, also decoys.
// 4. An 8 x 8 staircase: its only route runs 36 squares, nine runs of four that are each one S or Z
//    piece, and nine of one of those do not fit the block; four one-square pockets beside it make
//    the forty squares of ten pieces that do. All forty must be filled: one solution.
namespace {

struct Expected {
    const char* name;
    int level;
    int pieces;
    int withoutBlock;
    long solutions;
    long oneMore;
    int openSquares;
    int decoys;
    int dead;
    bool turns;
    int templatesInEvery; // bit t: template t + 1
    long routes;
    long tileable;
    long long packings;   // -1: not counted by hand
};

void PrintTo(const Expected& e, std::ostream* out)
{
    *out << e.name;
}

class GradeFixtures : public ::testing::TestWithParam<Expected> {};

TEST_P(GradeFixtures, MeasuresMatchTheHandCount)
{
    Seams::noWindowRecordsOnly = true;
    const Expected& e = GetParam();
    LevelSet set(fixture("graded.txt").c_str());
    ASSERT_EQ(set.count(), 4);
    const Grader::Report r = Grader().grade(MazeModel::of(*set.levels[static_cast<size_t>(e.level - 1)]));
    ASSERT_TRUE(r.solvable);
    EXPECT_EQ(r.pieces, e.pieces);
    EXPECT_EQ(r.piecesWithoutBlock, e.withoutBlock);
    EXPECT_EQ(r.blockBinds, e.withoutBlock < e.pieces);
    EXPECT_EQ(r.solutions, e.solutions);
    EXPECT_TRUE(r.solutionsExact);
    EXPECT_EQ(r.solutionsOneMore, e.oneMore);
    EXPECT_TRUE(r.solutionsOneMoreExact);
    EXPECT_EQ(r.openSquares, e.openSquares);
    EXPECT_EQ(r.decoys, e.decoys);
    EXPECT_TRUE(r.decoysExact);
    EXPECT_EQ(r.deadSquares, e.dead);
    EXPECT_EQ(r.turnsNeeded, e.turns);
    if (e.templatesInEvery >= 0) {
        EXPECT_EQ(r.templatesInEvery, e.templatesInEvery);
    }
    EXPECT_EQ(r.routes, e.routes);
    EXPECT_TRUE(r.routesExact);
    EXPECT_EQ(r.tileableRoutes, e.tileable);
    if (e.packings >= 0) {
        EXPECT_EQ(r.packings, e.packings);
        EXPECT_TRUE(r.firstFitCuts);
        EXPECT_DOUBLE_EQ(r.cuttingShare, 1);
    }
    EXPECT_EQ(r.grade, Grader::difficulty(r));
}

INSTANTIATE_TEST_SUITE_P(
    HandCounted, GradeFixtures,
    // One straight piece packs 38 ways: 7 places along each of the block's 4 rows, 1 down each of
    // its 10 columns; any order and place cuts it.
    ::testing::Values(Expected{"corridor", 1, 1, 1, 1, 0, 2, 0, 0, false, 1 << 0, 1, 1, 38},
                      Expected{"pockets", 2, 2, 2, 4, 0, 9, 1, 0, true, 0, 1, 1, -1},
                      Expected{"deadChamber", 3, 1, 1, 1, 0, 4, 2, 2, false, 1 << 0, 1, 1, 38},
                      // Which templates the ten take is the solver's to find; not counted here.
                      Expected{"blockBinds", 4, 10, 9, 1, 0, 38, 0, 0, true, -1, 1, 1, -1}),
    [](const ::testing::TestParamInfo<Expected>& info) { return std::string(info.param.name); });

struct FormulaCase {
    const char* name;
    Grader::Report report;
    int grade;
};

Grader::Report measured(int rung, int pieces, long solutions, long oneMore, int decoys)
{
    Grader::Report r;
    r.solvable = true;
    r.rung = rung;
    r.rungKnown = true;
    r.pieces = pieces;
    r.solutions = solutions;
    r.solutionsOneMore = oneMore;
    r.nodes = 1000;
    r.decoys = decoys;
    r.routes = 1;
    r.tileableRoutes = 1;
    r.packings = 1000000;
    return r;
}

// The same, with the route and the block measured too.
Grader::Report measured(Grader::Report r, long tileable, long traps, long long packings, double share)
{
    r.routes = tileable + traps;
    r.tileableRoutes = tileable;
    r.untileableRoutes = traps;
    r.trapRoutes = traps;
    r.packings = packings;
    r.cuttingShare = share;
    return r;
}

void PrintTo(const FormulaCase& c, std::ostream* out)
{
    *out << c.name;
}

class GradeFormula : public ::testing::TestWithParam<FormulaCase> {};

TEST_P(GradeFormula, FoldsTheMeasuresAsTheHelpSays)
{
    EXPECT_EQ(Grader::difficulty(GetParam().report), GetParam().grade);
}

// 2 (rung - 1) + pieces + (2 - log10 ways) / 2 + log2 ((tileable + traps) / tileable)
// + 2 log10 (1 / share) + 2 max(0, 1 - log10 packings / pieces) + decoys / 8 - 1.
INSTANTIATE_TEST_SUITE_P(
    WorkedOut, GradeFormula,
    ::testing::Values(
        // 0 + 1 + 1 - 1 = 1: 38 packings are more than enough for one piece.
        FormulaCase{"onePieceOneWay", measured(measured(technique::count, 1, 1, 0, 0), 1, 0, 38, 1), 1},
        // 16 + 10 + 1 + 6 (a share under 1 in 1,000 counts as that) + 2 x 0.9 - 1 = 33.8
        FormulaCase{"tenPiecesPlanned", measured(measured(technique::plan, 10, 1, 0, 0), 1, 0, 10, 1e-5), 34},
        // The same where the block binds: two more.
        FormulaCase{"tenPiecesBound", measured(measured(technique::binds, 10, 1, 0, 0), 1, 0, 10, 1e-5), 36},
        // Two routes tile and six trap: 14 + 4 + 0 + log2 (8 / 2) + 2 (one in ten) + 0 + 2 - 1 = 23
        FormulaCase{"trapRoutes", measured(measured(technique::detour, 4, 10, 90, 16), 2, 6, 1000000, 0.1), 23},
        // Past 100 ways counts as 100: the same 23.
        FormulaCase{"manyWays", measured(measured(technique::detour, 4, 1000, 1000, 16), 2, 6, 1000000, 0.1), 23},
        // 10 ways: 2 + 6 + 0.5 + 0 + 4 + 2 x (1 - 3 / 6) + 0.5 - 1 = 13
        FormulaCase{"tenWays", measured(measured(technique::pocket, 6, 4, 6, 4), 3, 0, 1000, 0.01), 13},
        // Long detours that cannot be built are no trap: only trap routes add.
        FormulaCase{"longDetoursAddNothing", [] {
                        Grader::Report r = measured(measured(technique::count, 1, 1, 0, 0), 1, 0, 38, 1);
                        r.routes = 6;
                        r.untileableRoutes = 5;
                        return r;
                    }(), 1},
        // Solvable, but by no technique: past the top rung, 20 + 1 + 1 - 1.
        FormulaCase{"noTechnique", measured(measured(-1, 1, 1, 0, 0), 1, 0, 38, 1), 21},
        // A rung a limit kept from being known adds nothing.
        FormulaCase{"rungNotKnown", [] {
                        Grader::Report r = measured(measured(-1, 1, 1, 0, 0), 1, 0, 38, 1);
                        r.rungKnown = false;
                        return r;
                    }(), 1},
        // 0 + 1 + 0 + 0 - 1 = 0, but a grade is at least 1.
        FormulaCase{"atLeastOne", measured(technique::count, 1, 100, 0, 0), 1},
        FormulaCase{"unsolvable", Grader::Report{}, 0}),
    [](const ::testing::TestParamInfo<FormulaCase>& info) { return std::string(info.param.name); });

// A ring of one-wide corridors: along the top row from the start to the end in 16 squares (four
// straight pieces), or down, along the bottom and up again in 46, more than the block's 40 cells.
// Two routes, one of them tileable; the other is a long detour nobody would try, no trap.
TEST(Grader, RouteChoiceCountsRoutesAndWhichTile)
{
    Seams::noWindowRecordsOnly = true;
    LevelSet set(fixture("two-routes.txt").c_str());
    ASSERT_EQ(set.count(), 1);
    const Grader::Report r = Grader().grade(MazeModel::of(*set.levels[0]));
    ASSERT_TRUE(r.solvable);
    EXPECT_EQ(r.pieces, 4);
    EXPECT_EQ(r.routes, 2);
    EXPECT_TRUE(r.routesExact);
    EXPECT_EQ(r.tileableRoutes, 1);
    EXPECT_TRUE(r.tileableExact);
    EXPECT_EQ(r.trapRoutes, 0);
    EXPECT_TRUE(r.shortestTileable);
    for (const Grader::Term& term : Grader::terms) {
        if (std::string(term.name) == "traps") {
            EXPECT_DOUBLE_EQ(term.value(r), 0.0);
        }
    }
    EXPECT_TRUE(r.firstFitCuts);

    // With room for one route only, the other is not looked at, and the count says "at least".
    Grader capped;
    capped.routeCap = 1;
    const Grader::Report c = capped.grade(MazeModel::of(*set.levels[0]));
    EXPECT_EQ(c.routes, 1);
    EXPECT_FALSE(c.routesExact);
}

TEST(Grader, LimitsAreSaidNotGuessed)
{
    Seams::noWindowRecordsOnly = true;
    LevelSet set(fixture("graded.txt").c_str());
    const MazeModel pockets = MazeModel::of(*set.levels[1]);

    // Counting stops at the cap, but the decoys are still found from every solution.
    Grader capped;
    capped.solutionCap = 3;
    const Grader::Report c = capped.grade(pockets);
    EXPECT_EQ(c.solutions, 3);
    EXPECT_FALSE(c.solutionsExact);
    EXPECT_EQ(c.decoys, 1);
    EXPECT_TRUE(c.decoysExact);

    // Enough nodes for the fewest pieces (four, as the full grade counts them) and too few for the
    // rest: no template is claimed for every solution, though none is in all of them.
    Grader short4;
    short4.nodeLimit = Grader().grade(pockets).nodes;
    const Grader::Report f = short4.grade(pockets);
    ASSERT_TRUE(f.solvable);
    EXPECT_EQ(f.pieces, 2);
    EXPECT_FALSE(f.complete);
    EXPECT_FALSE(f.solutionsExact);
    EXPECT_EQ(f.templatesInEvery, 0);
    EXPECT_FALSE(f.blockBinds);

    // Out of nodes for the search itself: nothing is claimed.
    Grader starved;
    starved.nodeLimit = 1;
    const Grader::Report s = starved.grade(pockets);
    EXPECT_TRUE(s.gaveUp);
    EXPECT_FALSE(s.solvable);
    EXPECT_EQ(s.grade, 0);
}

TEST(GradeCommand, OneLinePerLevelNamingFileLineAndLevel)
{
    const std::string file = fixture("graded.txt");
    const ToolRun run = tool("grade " + file);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(file + ":4: level 1: count off fours, grade 1 = rung 0 + pieces 1 + ways 1 + traps 0 + "
                                     "cutting 0 + packing 0 + decoys 0 - base 1: 5 x 5, fewest 1 piece; "
                                     "1 solution, 0 with 2 pieces; 0 decoys, 0 dead squares; 1 route, 1 tileable; "
                                     "38 packings in the block, first-fit cutting works, 100% of careless cutting "
                                     "orders work; no quarter turn needed; every solution uses template 1; "
                                     "the player's solver uses count off fours; "),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(":18: level 3: count off fours, grade 1 = rung 0 + pieces 1 + ways 1 + traps 0 + cutting 0 + "
                              "packing 0 + decoys 0.25 - base 1: 5 x 5, fewest 1 piece; 1 solution, 0 with 2 "
                              "pieces; 2 decoys, 2 dead squares"),
              std::string::npos)
        << run.output;
    // The terms printed beside each grade add up to it.
    const std::regex graded(R"(, grade (\d+) = ([^:]+):)");
    int lines = 0;
    for (std::sregex_iterator it(run.output.begin(), run.output.end(), graded), end; it != end; ++it, ++lines) {
        const std::string terms = (*it)[2];
        const std::regex term(R"(([+-]?) ?[a-z-]+ ([0-9.]+))");
        double sum = 0;
        for (std::sregex_iterator t(terms.begin(), terms.end(), term), tend; t != tend; ++t)
            sum += ((*t)[1] == "-" ? -1 : 1) * std::stod((*t)[2]);
        EXPECT_NEAR(sum, std::stod((*it)[1]), 0.5 + 0.01 * Grader::terms.size()) << terms;
    }
    EXPECT_EQ(lines, 4) << run.output;
    EXPECT_NE(run.output.find(":25: level 4: the block binds, grade "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("fewest 10 pieces (9 without the block: the block binds); 1 solution"), std::string::npos)
        << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 4) << run.output;

    const ToolRun one = tool("grade " + file + " 2");
    EXPECT_EQ(one.status, 0);
    EXPECT_NE(one.output.find(":11: level 2: turn the shape, grade 6 = rung 4 + pieces 2 + ways 0.7 + traps 0 + cutting 0 + "
                              "packing 0 + decoys 0.12 - base 1: 5 x 5, fewest 2 pieces; 4 solutions, "
                              "0 with 3 pieces; 1 decoy, 0 dead squares; 1 route, 1 tileable; "),
              std::string::npos)
        << one.output;
    EXPECT_EQ(std::count(one.output.begin(), one.output.end(), '\n'), 1) << one.output;
}

struct CommandCase {
    const char* name;
    const char* arguments;
    int status;
    const char* expected;
};

void PrintTo(const CommandCase& c, std::ostream* out)
{
    *out << c.arguments;
}

class GradeCommandErrors : public ::testing::TestWithParam<CommandCase> {};

TEST_P(GradeCommandErrors, SayWhatIsWrong)
{
    const CommandCase& c = GetParam();
    std::string arguments = c.arguments;
    const size_t at = arguments.find('@');
    if (at != std::string::npos)
        arguments.replace(at, 1, fixture(""));
    const ToolRun run = tool(arguments);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Files, GradeCommandErrors,
    ::testing::Values(CommandCase{"noSuchLevel", "grade @graded.txt 5", 2, "there is no level 5: the file has levels 1 to 4"},
                      CommandCase{"unsolvable", "grade @no-route.txt", 1, "level 1: error: not solvable"},
                      CommandCase{"missingFile", "grade @does-not-exist.txt", 1, "cannot open the file"},
                      CommandCase{"notANumber", "grade @graded.txt two", 2, "the level must be a whole number, not 'two'"},
                      // Read as solve reads it: no number is cut to 32 bits and taken for another level.
                      CommandCase{"pastTwoTo32", "grade @graded.txt 4294967297", 2,
                                  "there is no level 4294967297: the file has levels 1 to 4"},
                      CommandCase{"twoTo32", "grade @graded.txt 4294967296", 2,
                                  "there is no level 4294967296: the file has levels 1 to 4"},
                      CommandCase{"twoTo31", "grade @graded.txt 2147483648", 2,
                                  "there is no level 2147483648: the file has levels 1 to 4"},
                      CommandCase{"zero", "grade @graded.txt 0", 2, "there is no level 0: the file has levels 1 to 4"},
                      CommandCase{"belowZero", "grade @graded.txt -3", 2, "there is no level -3: the file has levels 1 to 4"},
                      CommandCase{"solveAlike", "solve @graded.txt 4294967297", 2,
                                  "there is no level 4294967297: the file has levels 1 to 4"}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

TEST(GradeCommand, JsonHoldsTheSameMeasures)
{
    const std::string file = fixture("graded.txt");
    const ToolRun run = shell("\"$TOOL\" grade --json " + file + " 2>/dev/null");
    ASSERT_EQ(run.status, 0) << run.output;
    // Python's own reader is the judge of whether it is JSON; it prints what the test compares.
    const std::string script =
        "import json,sys; d=json.load(sys.stdin); print(len(d['levels']), d['file'] == sys.argv[1]); "
        "[print(l['level'], l['line'], l['pieces'], l['piecesWithoutBlock'], l['blockBinds'], l['solutions'], "
        "l['solutionsWithOneMore'], l['decoys'], l['deadSquares'], l['turnsNeeded'], "
        "l['templatesInEvery'] if l['level'] < 4 else '-', type(l['grade']) is int, l['routes'], l['tileableRoutes'], "
        "l['packings'] if l['level'] in (1, 3) else '-', round(sum(l['terms'])) == l['grade'], l['rung'], "
        "'/'.join(l['claims']), l['pieceSets'][:2]) for l in d['levels']]";
    ToolRun parsed = shell("\"$TOOL\" grade --json " + file + " 2>/dev/null | python3 -c \"" + script + "\" " + file + " 2>&1");
    ASSERT_EQ(parsed.status, 0) << parsed.output;
    EXPECT_EQ(parsed.output, "4 True\n"
                             "1 4 1 1 False 1 0 0 0 False [1] True 1 1 38 True count off fours count off fours ['I']\n"
                             "2 11 2 2 False 4 0 1 0 True [] True 1 1 - True turn the shape "
                             "count off fours/a spare in a pocket/turn the shape ['IT', 'IJ']\n"
                             "3 18 1 1 False 1 0 2 2 False [1] True 1 1 38 True count off fours count off fours ['I']\n"
                             "4 25 10 9 True 1 0 0 0 True - True 1 1 - True the block binds count off fours/a spare in a "
                             "pocket/turn the shape/count from both ends/cut with care/shift the count/plan the whole "
                             "block/the block binds ['TTJJJJJSZZ']\n");
}

TEST(GradeCommand, TableGivesEachLevelsFiguresInOneRow)
{
    const std::string file = fixture("graded.txt");
    const ToolRun run = shell("\"$TOOL\" grade --table " + file + " 2>&1");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.rfind("| Level | Size | Cell | Rung | Fewest pieces | Solutions | Shortest route built | Straight | "
                               "Shapes needed | Careless cutting works | Grade |\n|---|---|---|---|---|---|---|---|---|---|---|\n",
                               0),
              0u)
        << run.output;
    // The maze area is 240 wide: five columns of 48.
    EXPECT_NE(run.output.find("\n| 1 | 5 x 5 | 48 | count off fours | 1 | 1 | yes | 100% | I | 100% | 1 = rung 0 + "
                              "pieces 1 + ways 1 + traps 0 + cutting 0 + packing 0 + decoys 0 - base 1 |\n"),
              std::string::npos)
        << run.output;
    // Two pieces, none in every solution, one or none of them straight.
    EXPECT_NE(run.output.find("\n| 2 | 5 x 5 | 48 | turn the shape | 2 | 4 | yes | 0-50% | none | 100% | 6 = "),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("\n| 4 | 8 x 8 | 30 | the block binds | 10 | 1 | yes | 0% | T, J, S, Z | under 0.01% | 36 = "),
              std::string::npos)
        << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 6) << run.output;

    // A run cut short says so beside the table, never inside it.
    const std::string cut = "\"$TOOL\" grade --table --total-time-limit 0.000001 " + file;
    const ToolRun table = shell(cut + " 2>/dev/null");
    EXPECT_EQ(table.status, 1) << table.output;
    std::istringstream rows(table.output);
    for (std::string row; std::getline(rows, row);)
        EXPECT_EQ(row.rfind("|", 0), 0u) << row;
    const ToolRun aside = shell(cut + " 2>&1 >/dev/null");
    EXPECT_NE(aside.output.find(": error: the run's time ran out after "), std::string::npos) << aside.output;

    const ToolRun both = tool("grade --json --table " + file);
    EXPECT_EQ(both.status, 2);
    EXPECT_NE(both.output.find("--json and --table are two ways to print; choose one"), std::string::npos) << both.output;
}

} // namespace

namespace {

// Lines trimmed, runs of spaces made one, the manual's escaped minus and the README's code marks
// dropped: what a reader sees of the text.
std::string asRead(std::string text)
{
    for (size_t at; (at = text.find("\\-")) != std::string::npos;)
        text.replace(at, 2, "-");
    std::string out;
    bool space = false;
    for (char c : text) {
        if (c == '`')
            continue;
        if (c == ' ' || c == '\n' || c == '\t') {
            space = !out.empty();
            continue;
        }
        if (space)
            out += ' ';
        space = false;
        out += c;
    }
    return out;
}

TEST(GradeFormulaText, TheHelpTheReadmeAndTheManualStateOneFormula)
{
    const std::string formula = Grader::formula();
    const std::string terms = asRead(formula.substr(0, formula.find(",\n") + 1));
    const std::string notes = asRead(Grader::termNotes);
    const ToolRun help = tool("--help");
    EXPECT_NE(help.output.find(formula), std::string::npos) << help.output;
    const std::string readme = asRead(GameSession::readFile(std::string(ORVANDEL_SOURCE_DIR) + "/README.md"));
    EXPECT_NE(readme.find(terms + " " + notes), std::string::npos) << terms << "\n" << notes;
    const std::string manual =
        asRead(GameSession::readFile(std::string(ORVANDEL_SOURCE_DIR) + "/packaging/orvandel-levels.6.in"));
    EXPECT_NE(manual.find(terms), std::string::npos) << terms;
}

// The techniques are listed once, from the one table: the help prints it, and the README and the
// manual give each technique's name and what it does, in rank order.
TEST(TechniqueText, TheHelpTheReadmeAndTheManualListTheTechniques)
{
    const ToolRun help = tool("--help");
    EXPECT_NE(help.output.find(technique::list()), std::string::npos) << help.output;
    const std::string readme = asRead(GameSession::readFile(std::string(ORVANDEL_SOURCE_DIR) + "/README.md"));
    const std::string manual =
        asRead(GameSession::readFile(std::string(ORVANDEL_SOURCE_DIR) + "/packaging/orvandel-levels.6.in"));
    EXPECT_NE(readme.find(asRead(technique::list())), std::string::npos) << technique::list();
    size_t at = 0;
    for (const technique::Entry& entry : technique::table) {
        const std::string line = asRead(std::string(entry.name) + ": " + entry.does);
        const size_t found = manual.find(line, at);
        EXPECT_NE(found, std::string::npos) << line;
        at = found == std::string::npos ? at : found;
        EXPECT_EQ(readme.find(line, readme.find(line) + 1), std::string::npos) << "listed twice in the README: " << line;
    }
}

} // namespace

namespace {

// Every term of every level graded here stays inside the range the generator refuses grades by.
TEST(GradeFormulaText, EachTermStaysInItsRange)
{
    Seams::noWindowRecordsOnly = true;
    for (const char* name : {"graded.txt", "two-routes.txt", "effort-ladder.txt"}) {
        LevelSet set(fixture(name).c_str());
        for (const Level* level : set.levels) {
            const Grader::Report r = Grader().grade(MazeModel::of(*level));
            ASSERT_TRUE(r.solvable) << name << " level " << level->blockNumber;
            const Grader::Reach reach = Grader::reach(r.pieces, r.openSquares);
            EXPECT_GE(r.grade, reach.lowest) << name << " level " << level->blockNumber;
            EXPECT_LE(r.grade, reach.highest) << name << " level " << level->blockNumber;
            for (const Grader::Term& term : Grader::terms) {
                const Grader::Range range = term.range(r.pieces, r.openSquares);
                EXPECT_GE(term.value(r), range.least) << name << " level " << level->blockNumber << " " << term.name;
                EXPECT_LE(term.value(r), range.most) << name << " level " << level->blockNumber << " " << term.name;
            }
        }
    }
    // Seven pieces reach from 7 - 1 up; the highest grows with the squares a decoy may take.
    EXPECT_EQ(Grader::reach(7, 62).lowest, 6);
    EXPECT_EQ(Grader::reach(1, 23).lowest, 1);
    EXPECT_LT(Grader::reach(7, 23).highest, Grader::reach(7, 62).highest);
}

// An open 64 x 64 maze with the end seven squares from the start: counting its solutions with one
// piece more never ends, and every open square left unfilled would be asked about on its own.
// Within one second a level, the grade says less instead. The watchdog is twenty seconds.
TEST(GradeCommand, TimeLimitBoundsEverySearchOfALevel)
{
    GameSession::ScratchDir dir;
    std::string text = "0 0 640 640\n1\n\n64 64\n";
    for (int r = 0; r < 64; ++r) {
        std::string row(64, '0');
        if (r == 30) {
            row[30] = 'S';
            row[37] = 'E';
        }
        text += "|" + row + "|\n";
    }
    dir.write("open.txt", text);
    const ToolRun run = shell("timeout 20 \"$TOOL\" grade --time-limit 1 " + dir.path() + "/open.txt 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(", grade "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("fewest 2 pieces"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("some searches were cut short, so less is claimed"), std::string::npos) << run.output;
}

// Standard error as a terminal (a pseudo-terminal Python opens) gets a line saying how far a search
// that takes more than a second has come, wiped when it is done; a pipe gets none.
struct ProgressCase {
    const char* name;
    const char* arguments;
    const char* line;
};

void PrintTo(const ProgressCase& c, std::ostream* out)
{
    *out << c.arguments;
}

class LongSearches : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(LongSearches, SayHowFarTheyHaveComeOnATerminal)
{
    const ProgressCase& c = GetParam();
    std::string arguments = c.arguments;
    arguments.replace(arguments.find('@'), 1, fixture("trap.txt"));
    const std::string command = std::string("\"") + ORVANDEL_LEVEL_TOOL + "\" " + arguments;
    const std::string onTerminal =
        "import os, pty, subprocess, sys\n"
        "main, side = pty.openpty()\n"
        "child = subprocess.Popen(['sh', '-c', sys.argv[1]], stdout=subprocess.DEVNULL, stderr=side)\n"
        "os.close(side)\n"
        "seen = b''\n"
        "while True:\n"
        "    try:\n"
        "        chunk = os.read(main, 4096)\n"
        "    except OSError:\n"
        "        break\n"
        "    if not chunk:\n"
        "        break\n"
        "    seen += chunk\n"
        "child.wait()\n"
        "sys.stdout.write(seen.decode('utf-8', 'replace'))\n";
    GameSession::ScratchDir dir;
    dir.write("terminal.py", onTerminal);
    dir.write("command.sh", command + "\n");
    const ToolRun terminal = shell("python3 " + dir.path() + "/terminal.py \"sh " + dir.path() + "/command.sh\"");
    EXPECT_NE(terminal.output.find(std::string("\r\033[K") + c.line + " ("), std::string::npos) << terminal.output;
    // Wiped at the end: the last thing on the terminal is the wipe, not the line.
    EXPECT_NE(terminal.output.rfind("\r\033[K"), std::string::npos);
    EXPECT_EQ(terminal.output.find(" s)", terminal.output.rfind("\r\033[K")), std::string::npos) << terminal.output;

    const ToolRun piped = shell(command + " 2>&1");
    EXPECT_EQ(piped.output.find(c.line), std::string::npos) << piped.output;
}

INSTANTIATE_TEST_SUITE_P(
    Trap, LongSearches,
    ::testing::Values(ProgressCase{"check", "check --time-limit 2 @", "checking level 1 of 1"},
                      ProgressCase{"solve", "solve --time-limit 2 @ 1", "solving level 1"},
                      ProgressCase{"grade", "grade --time-limit 2 @", "grading level 1 of 1"}),
    [](const ::testing::TestParamInfo<ProgressCase>& info) { return std::string(info.param.name); });

} // namespace
