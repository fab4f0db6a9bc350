#include "GradeCommand.h"
#include "Grader.h"
#include "LevelChecker.h"
#include "MazeModel.h"
#include "PlayerSolver.h"
#include "Technique.h"
#include "base/Seams.h"
#include "common/Sanitized.h"
#include "common/ScratchDir.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"
#include "puzzle/Maze.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The shipped campaign against its notes in data/campaign.md and the rules they give: what each
// level's line says, the rung the player's solver needs, what each caption claims, and the rules
// of the ladder, the shapes, the mazes and the block.
namespace {

std::string campaignPath()
{
    return std::string(ORVANDEL_SOURCE_DIR) + "/data/level.txt";
}

std::string notesText()
{
    return GameSession::readFile(std::string(ORVANDEL_SOURCE_DIR) + "/data/campaign.md");
}

// The cells of a table row "| a | b | ... |", trimmed.
std::vector<std::string> cellsOf(const std::string& line)
{
    std::vector<std::string> cells;
    std::stringstream in(line.substr(1));
    std::string cell;
    while (std::getline(in, cell, '|')) {
        const size_t from = cell.find_first_not_of(' ');
        const size_t to = cell.find_last_not_of(' ');
        cells.push_back(from == std::string::npos ? "" : cell.substr(from, to - from + 1));
    }
    if (!cells.empty() && cells.back().empty())
        cells.pop_back();
    return cells;
}

// The rows of the table that follows the heading, as cells, its header and rule left out.
std::vector<std::vector<std::string>> tableAfter(const std::string& text, const std::string& heading)
{
    std::vector<std::vector<std::string>> rows;
    const size_t at = text.find("\n" + heading + "\n");
    if (at == std::string::npos)
        return rows;
    std::stringstream in(text.substr(at + heading.size() + 2));
    std::string line;
    bool inTable = false;
    int seen = 0;
    while (std::getline(in, line)) {
        if (line.rfind("|", 0) != 0) {
            if (inTable)
                break;
            continue;
        }
        inTable = true;
        if (seen++ >= 2)
            rows.push_back(cellsOf(line));
    }
    return rows;
}

// | Level | Chapter | Rung | Fewest pieces | Solutions | Shortest route built | Straight | Shapes
// needed | Careless cutting works | Grade | Caption |
struct Note {
    int level = 0;
    int chapter = 0;
    std::string rung;
    int pieces = 0;
    long solutions = 0;
    bool shortestBuilt = true;
    std::string straight;
    std::string shapes;
    std::string careless;
    int grade = 0;
    std::string caption;
};

std::vector<Note> notes()
{
    std::vector<Note> found;
    for (const std::vector<std::string>& c : tableAfter(notesText(), "## Levels")) {
        EXPECT_EQ(c.size(), 11u) << "a level line has eleven cells: " << (c.empty() ? "" : c[0]);
        if (c.size() != 11)
            continue;
        Note n;
        n.level = std::stoi(c[0]);
        n.chapter = std::stoi(c[1]);
        n.rung = c[2];
        n.pieces = std::stoi(c[3]);
        n.solutions = std::stol(c[4]);
        EXPECT_TRUE(c[5] == "yes" || c[5] == "no") << c[5];
        n.shortestBuilt = c[5] == "yes";
        n.straight = c[6];
        n.shapes = c[7];
        n.careless = c[8];
        n.grade = std::stoi(c[9]);
        n.caption = c[10];
        found.push_back(n);
    }
    return found;
}

// The technique table: each technique's name as the table cell writes it, and its level.
std::vector<std::pair<std::string, int>> techniqueNotes()
{
    std::vector<std::pair<std::string, int>> found;
    for (const std::vector<std::string>& c : tableAfter(notesText(), "## Techniques")) {
        EXPECT_EQ(c.size(), 2u);
        if (c.size() == 2)
            found.push_back({c[0], std::stoi(c[1])});
    }
    return found;
}

// The cells the tool's table gives the level: rung, straight share, shapes, careless share.
std::vector<std::string> toolCells(const Level& level, const Grader::Report& report)
{
    const std::string row = GradeCommand::tableRow(level, report, "");
    return cellsOf(row);
}

int letterOf(char shape)
{
    const std::string letters = PieceCatalog::letters;
    return static_cast<int>(letters.find(shape));
}

// Open squares joined to a neighbour across a side with no wall, counted by direction.
struct Openings {
    int across = 0; // between a square and the one to its right
    int down = 0;   // between a square and the one below it
};

Openings openingsOf(const MazeModel& maze)
{
    Openings o;
    auto at = [&](int c, int r) { return maze.kinds[static_cast<size_t>(c * maze.rows + r)]; };
    auto open = [](int kind) { return kind != maze::closed; };
    for (int c = 0; c < maze.columns; ++c) {
        for (int r = 0; r < maze.rows; ++r) {
            const int k = at(c, r);
            if (!open(k))
                continue;
            const int walls = maze::wallsThatStopPlacing(k);
            if (c + 1 < maze.columns && open(at(c + 1, r)) && !(walls & maze::rightWall) &&
                !(maze::wallsThatStopPlacing(at(c + 1, r)) & maze::leftWall))
                ++o.across;
            if (r + 1 < maze.rows && open(at(c, r + 1)) && !(walls & maze::bottomWall) &&
                !(maze::wallsThatStopPlacing(at(c, r + 1)) & maze::topWall))
                ++o.down;
        }
    }
    return o;
}

// A maze of corridors walled between rows: three times as many openings across as down.
bool rowsOfCorridors(const MazeModel& maze)
{
    const Openings o = openingsOf(maze);
    return o.across >= 3 * o.down;
}

// A maze that runs up and down: twice as many openings down as across.
bool upAndDown(const MazeModel& maze)
{
    const Openings o = openingsOf(maze);
    return o.down >= 2 * o.across;
}

// The kind of each square as a reader sees it, mirrored left to right and, or, top to bottom, with
// the walls mirrored too.
int mirroredKind(int kind, bool across, bool down)
{
    if (!maze::isWallMask(kind))
        return kind;
    int k = kind;
    if (across)
        k = (k & ~(maze::leftWall | maze::rightWall)) | ((kind & maze::leftWall) ? maze::rightWall : 0) |
            ((kind & maze::rightWall) ? maze::leftWall : 0);
    const int was = k;
    if (down)
        k = (k & ~(maze::topWall | maze::bottomWall)) | ((was & maze::topWall) ? maze::bottomWall : 0) |
            ((was & maze::bottomWall) ? maze::topWall : 0);
    return k;
}

// Squares in which two mazes of one size differ, the fewest over the second's mirror images (a
// maze run the other way, the start and the end swapped, counts as the same too).
int squaresApart(const MazeModel& a, const MazeModel& b)
{
    int fewest = a.columns * a.rows;
    for (int image = 0; image < 8; ++image) {
        const bool across = image & 1;
        const bool down = image & 2;
        const bool swapped = image & 4;
        int apart = 0;
        for (int c = 0; c < a.columns; ++c) {
            for (int r = 0; r < a.rows; ++r) {
                const int bc = across ? b.columns - 1 - c : c;
                const int br = down ? b.rows - 1 - r : r;
                int kind = mirroredKind(b.kinds[static_cast<size_t>(bc * b.rows + br)], across, down);
                if (swapped && (kind == maze::start || kind == maze::end))
                    kind = kind == maze::start ? maze::end : maze::start;
                apart += kind != a.kinds[static_cast<size_t>(c * a.rows + r)];
            }
        }
        fewest = std::min(fewest, apart);
    }
    return fewest;
}

double spearman(const std::vector<double>& a, const std::vector<double>& b)
{
    auto ranks = [](const std::vector<double>& v) {
        std::vector<size_t> order(v.size());
        for (size_t i = 0; i < v.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return v[x] < v[y]; });
        std::vector<double> r(v.size());
        for (size_t i = 0; i < order.size();) {
            size_t j = i;
            while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]])
                ++j;
            for (size_t k = i; k <= j; ++k)
                r[order[k]] = (i + j) / 2.0;
            i = j + 1;
        }
        return r;
    };
    const std::vector<double> ra = ranks(a);
    const std::vector<double> rb = ranks(b);
    double ma = 0;
    double mb = 0;
    for (size_t i = 0; i < ra.size(); ++i) {
        ma += ra[i] / ra.size();
        mb += rb[i] / rb.size();
    }
    double cov = 0;
    double va = 0;
    double vb = 0;
    for (size_t i = 0; i < ra.size(); ++i) {
        cov += (ra[i] - ma) * (rb[i] - mb);
        va += (ra[i] - ma) * (ra[i] - ma);
        vb += (rb[i] - mb) * (rb[i] - mb);
    }
    return va > 0 && vb > 0 ? cov / std::sqrt(va * vb) : 0;
}

class Campaign : public ::testing::Test {
protected:
    struct Graded {
        MazeModel maze;
        Grader::Report report;
        int columns;
        int rows;
        float cell;
        std::vector<std::string> cells; // the tool's table row
    };

    static void SetUpTestSuite()
    {
        Seams::noWindowRecordsOnly = true;
        set = std::make_unique<LevelSet>(campaignPath().c_str());
        for (const Level* level : set->levels)
            mazes.push_back(MazeModel::of(*level));
    }
    static void TearDownTestSuite()
    {
        gradedLevels.clear();
        mazes.clear();
        set.reset();
    }
    // Every level graded, the first time a test asks: the tests that need only the mazes or the
    // rungs do not wait for it.
    static const std::vector<Graded>& graded()
    {
        if (gradedLevels.empty()) {
            for (const Level* level : set->levels) {
                Graded g{MazeModel::of(*level), {}, level->columns, level->rows, level->cellSize, {}};
                g.report = Grader().grade(g.maze);
                g.cells = toolCells(*level, g.report);
                gradedLevels.push_back(g);
            }
        }
        return gradedLevels;
    }
    // The rules the main build checks on the levels' content, the sanitizer build leaves to it:
    // they grade every level again, which takes half a minute there, and run no code the other
    // tests do not.
    static bool contentOnly() { return GameSession::sanitized; }
    // Levels after the ninth, where the campaign's rules hold.
    static bool ruled(size_t index) { return index + 1 > 9; }

    static std::unique_ptr<LevelSet> set;
    static std::vector<MazeModel> mazes;
    static std::vector<Graded> gradedLevels;
};

std::unique_ptr<LevelSet> Campaign::set;
std::vector<MazeModel> Campaign::mazes;
std::vector<Campaign::Graded> Campaign::gradedLevels;

TEST_F(Campaign, EveryLevelIsWhatItsNoteSays)
{
    const std::vector<Note> lines = notes();
    ASSERT_GE(lines.size(), 30u);
    const std::vector<Graded>& graded = Campaign::graded();
    ASSERT_EQ(graded.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const Note& n = lines[i];
        const Graded& g = graded[i];
        const Grader::Report& r = g.report;
        SCOPED_TRACE("level " + std::to_string(n.level));
        EXPECT_EQ(n.level, static_cast<int>(i) + 1);
        EXPECT_EQ(g.columns, 8);
        EXPECT_EQ(g.rows, 8);
        EXPECT_GE(g.cell, 40) << "the matter is drawn 40 to 50 units wide";
        EXPECT_LE(g.cell, 50);
        ASSERT_TRUE(r.solvable);
        EXPECT_TRUE(r.complete);
        EXPECT_TRUE(r.solutionsExact);
        EXPECT_EQ(r.deadSquares, 0);
        // | Level | Size | Cell | Rung | Fewest pieces | Solutions | Shortest route built | Straight |
        // Shapes needed | Careless cutting works | Grade |, as grade --table writes them.
        ASSERT_EQ(g.cells.size(), 11u);
        EXPECT_EQ(n.rung, g.cells[3]);
        EXPECT_EQ(n.pieces, r.pieces);
        EXPECT_EQ(n.solutions, r.solutions);
        EXPECT_EQ(n.shortestBuilt, r.shortestTileable);
        EXPECT_EQ(n.straight, g.cells[7]);
        EXPECT_EQ(n.shapes, g.cells[8]);
        EXPECT_EQ(n.careless, g.cells[9]);
        EXPECT_EQ(n.grade, r.grade);
    }
    // Every level passes check without a warning.
    std::string kept;
    LevelChecker checker(kept);
    EXPECT_EQ(checker.check(campaignPath().c_str()), 0) << kept;
    EXPECT_EQ(checker.warnings, 0) << kept;
}

// Each level's rung is the technique the player's solver needs: with the techniques before it
// alone it finds no way to win, with it one. After the ninth level, what the rung stands for holds
// in every fewest-piece solution too.
TEST_F(Campaign, EachLevelNeedsItsRung)
{
    if (contentOnly())
        GTEST_SKIP() << "the main build checks the rungs";
    const std::vector<Graded>& graded = Campaign::graded();
    for (size_t i = 0; i < graded.size(); ++i) {
        const Graded& g = graded[i];
        SCOPED_TRACE("level " + std::to_string(i + 1));
        ASSERT_TRUE(g.report.rungKnown);
        const int rung = g.report.rung;
        ASSERT_GE(rung, 0) << "no technique of the player's solver wins it";
        PlayerSolver player(g.maze);
        if (rung > 0) {
            EXPECT_EQ(player.solve(technique::upTo(rung - 1)).outcome, PlayerSolver::Outcome::failed);
        }
        const PlayerSolver::Result with = player.solve(technique::upTo(rung));
        EXPECT_TRUE(with.solved());
        EXPECT_EQ(with.rung, rung);
        if (ruled(i)) {
            EXPECT_TRUE(g.report.claims & technique::bit(rung))
                << "not every fewest-piece solution shows " << technique::table[rung].name;
        }
    }
}

// The technique table is the solver's own list, in its order, each with the first level whose
// rung it is.
TEST_F(Campaign, TheTechniqueTableIsTheSolversOwn)
{
    const std::vector<std::pair<std::string, int>> table = techniqueNotes();
    ASSERT_EQ(table.size(), static_cast<size_t>(technique::total));
    std::vector<int> rungs;
    for (const MazeModel& maze : mazes)
        rungs.push_back(PlayerSolver(maze).solve().rung);
    for (int id = 0; id < technique::total; ++id) {
        SCOPED_TRACE(technique::table[id].name);
        EXPECT_EQ(table[static_cast<size_t>(id)].first, technique::title(id));
        int first = 0;
        for (size_t i = 0; i < rungs.size() && first == 0; ++i)
            first = rungs[i] == id ? static_cast<int>(i) + 1 : 0;
        EXPECT_EQ(table[static_cast<size_t>(id)].second, first);
        if (id > 0) {
            EXPECT_GT(first, table[static_cast<size_t>(id - 1)].second) << "introduced in the order of the ladder";
        }
    }
}

// A caption's checkable words against the tool, each for every fewest-piece solution where it
// speaks of them: how many pieces and ways to win, the spares, the turns, the counts that fail,
// the shortest way, the trap, the cutting, the block.
TEST_F(Campaign, CaptionsSayWhatTheToolFinds)
{
    if (contentOnly())
        GTEST_SKIP() << "the main build checks the captions";
    const std::vector<Note> lines = notes();
    const std::vector<Graded>& graded = Campaign::graded();
    ASSERT_EQ(graded.size(), lines.size());
    const std::map<std::string, long> numbers = {{"one", 1},        {"two", 2},         {"three", 3},   {"four", 4},
                                                 {"five", 5},       {"six", 6},         {"seven", 7},   {"eight", 8},
                                                 {"nine", 9},       {"ten", 10},        {"twenty", 20}, {"a hundred", 100},
                                                 {"five hundred", 500}, {"a thousand", 1000}};
    auto number = [&](const std::string& words) {
        const auto it = numbers.find(words);
        EXPECT_NE(it, numbers.end()) << "\"" << words << "\" is no number the test reads";
        return it != numbers.end() ? it->second : -1;
    };
    const std::string count = "(one|two|three|four|five|six|seven|eight|nine|ten)";
    using technique::bit;
    struct Claim {
        const char* words;
        int technique; // the claim bit that must be set
    };
    const Claim claims[] = {
        {"spare in a pocket", technique::pocket},
        {"spare on a closed square", technique::closed},
        {"quarter turn", technique::turn},
        {"counting from either end fails", technique::ends},
        {"counting from both ends fails", technique::shift},
        {"shortest way cannot be built", technique::detour},
        {"cut as they lie", technique::care},
        {"even the awkward shapes first", technique::plan},
        {"the block binds", technique::binds},
    };
    int checked = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& caption = lines[i].caption;
        const Grader::Report& r = graded[i].report;
        SCOPED_TRACE("level " + std::to_string(i + 1) + ": " + caption);
        std::string lower = caption;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        for (const Claim& claim : claims) {
            if (lower.find(claim.words) != std::string::npos) {
                EXPECT_TRUE(r.claims & bit(claim.technique)) << claim.words;
                ++checked;
            }
        }
        std::smatch m;
        if (std::regex_search(lower, m, std::regex("\\b" + count + " ways? to win"))) {
            EXPECT_EQ(number(m[1]), r.solutions);
            ++checked;
        }
        if (std::regex_search(lower, m, std::regex("\\b" + count + " pieces\\b"))) {
            EXPECT_EQ(number(m[1]), r.pieces);
            ++checked;
        }
        if (lower.find("needs the square piece") != std::string::npos) {
            EXPECT_TRUE(r.templatesInEvery & (1 << letterOf('O')));
            ++checked;
        }
        if (lower.find("one way with the square piece") != std::string::npos) {
            bool any = false;
            for (const std::vector<int>& pieces : r.pieceSets)
                any = any || std::count(pieces.begin(), pieces.end(), letterOf('O')) > 0;
            EXPECT_TRUE(any);
            EXPECT_FALSE(r.templatesInEvery & (1 << letterOf('O')));
            ++checked;
        }
        if (lower.find("no longer than") != std::string::npos) {
            EXPECT_GE(r.longerTrapRoutes, 1);
            ++checked;
        }
        if (lower.find("awkward shapes first fit") != std::string::npos) {
            EXPECT_EQ(r.rung, technique::care);
            ++checked;
        }
        if (std::regex_search(lower, m, std::regex(R"(fewer than one careless cutting in ([a-z ]+?) works)"))) {
            EXPECT_LT(r.cuttingShare, 1.0 / number(m[1]));
            ++checked;
        }
        // After the ninth, the caption names the idea the player meets.
        if (ruled(i) && r.rung >= 0) {
            const std::string name = technique::table[r.rung].name;
            EXPECT_NE(lower.find(name), std::string::npos) << "the caption names " << name;
        }
    }
    EXPECT_GE(checked, 40);
}

TEST_F(Campaign, TheLadderKeepsItsRules)
{
    if (contentOnly())
        GTEST_SKIP() << "the main build checks the ladder's rules";
    const std::vector<Note> lines = notes();
    const std::vector<Graded>& graded = Campaign::graded();
    ASSERT_EQ(graded.size(), lines.size());
    using technique::bit;
    int firstIdeaWins = 0;
    int detours = 0;
    int detoursWithALongerTrap = 0;
    int binding = 0;
    std::set<int> reasons;
    int defeatCountingFromBothEnds = 0;
    int rows = 0;
    int upDown = 0;
    int templateNeeded[PieceCatalog::templates] = {};
    int squareFirstSeen = 0;
    int squareFirstNeeded = 0;
    std::map<std::vector<int>, int> sets;
    std::vector<double> grades;
    std::vector<double> pieces;
    double lowestShare = 1;
    int lesson = 0;
    int firstUnderATenth = 0;
    for (size_t i = 0; i < graded.size(); ++i) {
        const Grader::Report& r = graded[i].report;
        const int level = static_cast<int>(i) + 1;
        SCOPED_TRACE("level " + std::to_string(level));
        const bool firstIdea = !(r.claims & bit(technique::ends));
        for (const std::vector<int>& set : r.pieceSets) {
            bool hasSquare = std::count(set.begin(), set.end(), letterOf('O')) > 0;
            if (hasSquare && squareFirstSeen == 0)
                squareFirstSeen = level;
            if (set.size() >= 3) {
                const auto seen = sets.emplace(set, level);
                EXPECT_TRUE(seen.second || seen.first->second == level)
                    << "a set of pieces that wins level " << seen.first->second << " wins it too";
            }
        }
        if ((r.templatesInEvery & (1 << letterOf('O'))) && squareFirstNeeded == 0)
            squareFirstNeeded = level;
        binding += r.blockBinds;
        if (!ruled(i)) {
            lowestShare = std::min(lowestShare, r.cuttingShare);
            continue;
        }
        // The first idea wins rarely, and never twice in a row.
        if (firstIdea) {
            ++firstIdeaWins;
            EXPECT_TRUE(i == 9 || (graded[i - 1].report.claims & bit(technique::ends)))
                << "the first idea wins this level and the one before";
        }
        if (r.rung == technique::detour) {
            ++detours;
            EXPECT_FALSE(r.shortestTileable);
            detoursWithALongerTrap += r.longerTrapRoutes > 0;
        }
        if ((r.claims & bit(technique::shift)) && r.solutions <= 3 &&
            (r.rung == technique::shift || r.rung == technique::detour || r.rung == technique::binds)) {
            ++defeatCountingFromBothEnds;
            reasons.insert(r.rung);
        }
        for (int t = 0; t < PieceCatalog::templates; ++t)
            templateNeeded[t] += r.templatesInEvery >> t & 1;
        EXPECT_LE(2 * r.straightMost, r.pieces) << "more than half the pieces straight in some fewest solution";
        rows += rowsOfCorridors(mazes[i]);
        upDown += upAndDown(mazes[i]);
        // The block is a ramp: no share of careless cutting orders below a quarter of the lowest
        // before it, until they reach 1 in 100; a plain lesson in planning comes before the first
        // level under 1 in 10.
        if (lowestShare > 0.01) {
            EXPECT_GE(r.cuttingShare, lowestShare / 4) << "a cliff in the block's ramp";
        }
        if (firstIdea && r.cuttingShare >= 0.1 && r.cuttingShare <= 0.4 && lesson == 0)
            lesson = level;
        if (r.cuttingShare < 0.1 && firstUnderATenth == 0)
            firstUnderATenth = level;
        lowestShare = std::min(lowestShare, r.cuttingShare);
        grades.push_back(r.grade);
        pieces.push_back(r.pieces);
    }
    EXPECT_LE(firstIdeaWins, 6) << "levels after the ninth that counting from one end wins";
    EXPECT_GE(detours, 5) << "levels where no shortest route can be built";
    EXPECT_GE(detoursWithALongerTrap, 3) << "of them, those with a trap no longer than a way that can be built";
    EXPECT_GE(defeatCountingFromBothEnds, 8) << "levels that counting from both ends cannot win, with three ways or fewer";
    EXPECT_GE(reasons.size(), 3u);
    EXPECT_GE(binding, 1);
    EXPECT_LE(binding, 2) << "the block binds in at most two levels";
    for (int t = 0; t < PieceCatalog::templates; ++t)
        EXPECT_GE(templateNeeded[t], 3) << "levels that need the " << PieceCatalog::letters[t] << " piece";
    ASSERT_GT(squareFirstNeeded, 0);
    EXPECT_LT(squareFirstSeen, squareFirstNeeded) << "the square piece is needed before a level shows it";
    EXPECT_NE(lines[static_cast<size_t>(squareFirstSeen - 1)].caption.find("square piece"), std::string::npos)
        << "the level that first shows the square piece says so";
    EXPECT_LE(rows, 7) << "levels of corridors walled between rows";
    EXPECT_GE(upDown, 3) << "levels that run up and down";
    ASSERT_GT(lesson, 0);
    ASSERT_GT(firstUnderATenth, 0);
    EXPECT_LT(lesson, firstUnderATenth);
    EXPECT_LE(spearman(grades, pieces), 0.9) << "the grade is more than a piece count";

    // Chapters 2 to 5 each lay at most 35 % straight pieces, in their most straight solutions, and
    // each chapter's hardest level is graded above the previous one's.
    std::map<int, int> straight;
    std::map<int, int> laid;
    std::map<int, int> hardest;
    for (size_t i = 0; i < lines.size(); ++i) {
        straight[lines[i].chapter] += graded[i].report.straightMost;
        laid[lines[i].chapter] += graded[i].report.pieces;
        hardest[lines[i].chapter] = std::max(hardest[lines[i].chapter], graded[i].report.grade);
        if (i > 0) {
            EXPECT_GE(lines[i].chapter, lines[i - 1].chapter);
        }
    }
    for (const auto& [chapter, count] : straight) {
        if (chapter >= 2) {
            EXPECT_LE(100 * count, 35 * laid[chapter]) << "chapter " << chapter;
        }
    }
    for (auto it = std::next(hardest.begin()); it != hardest.end(); ++it)
        EXPECT_GT(it->second, std::prev(it)->second) << "chapter " << it->first << " is no harder than the one before";
}

// No two mazes read alike: any two levels, one of them after the ninth, differ in 16 of their 64
// squares or more, mirror images and a route run backwards counted as the same maze.
TEST_F(Campaign, NoTwoMazesAreAlike)
{
    for (size_t i = 0; i < mazes.size(); ++i) {
        for (size_t j = i + 1; j < mazes.size(); ++j) {
            if (!ruled(i) && !ruled(j))
                continue;
            EXPECT_GE(squaresApart(mazes[i], mazes[j]), 16) << "levels " << i + 1 << " and " << j + 1;
        }
    }
}

} // namespace
