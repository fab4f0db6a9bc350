#include "Grader.h"
#include "LevelSearch.h"
#include "MazeModel.h"
#include "base/Seams.h"
#include "common/ScratchDir.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"
#include "puzzle/Maze.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The shipped campaign against its notes in data/campaign.md: what each level's line says, what
// its caption claims, and the rules the notes give for the ladder and the curve.
namespace {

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

struct Note {
    int level = 0;
    int chapter = 0;
    int columns = 0;
    int rows = 0;
    double cell = 0;
    int pieces = 0;
    long solutions = 0;
    long routes = 0;
    long tileable = 0;
    int grade = 0;
    bool firstFitWorks = true;
    bool binds = false;
    std::string technique; // "Introduces x" or "Combines x, y"
    std::string caption;
};

// | Level | Chapter | Size | Cell | Fewest pieces | Solutions | Routes | Grade | First-fit cutting |
// Block binds | Technique | Caption |
std::vector<Note> notes()
{
    std::vector<Note> found;
    const std::regex size(R"((\d+) x (\d+))");
    const std::regex routes(R"((\d+), (\d+) tileable)");
    for (const std::vector<std::string>& c : tableAfter(notesText(), "## Levels")) {
        EXPECT_EQ(c.size(), 12u) << "a level line has twelve cells: " << (c.empty() ? "" : c[0]);
        if (c.size() != 12)
            continue;
        Note n;
        std::smatch m;
        n.level = std::stoi(c[0]);
        n.chapter = std::stoi(c[1]);
        EXPECT_TRUE(std::regex_match(c[2], m, size)) << c[2];
        n.columns = std::stoi(m[1]);
        n.rows = std::stoi(m[2]);
        n.cell = std::stod(c[3]);
        n.pieces = std::stoi(c[4]);
        n.solutions = std::stol(c[5]);
        EXPECT_TRUE(std::regex_match(c[6], m, routes)) << c[6];
        n.routes = std::stol(m[1]);
        n.tileable = std::stol(m[2]);
        n.grade = std::stoi(c[7]);
        EXPECT_TRUE(c[8] == "works" || c[8] == "fails") << c[8];
        n.firstFitWorks = c[8] == "works";
        EXPECT_TRUE(c[9] == "yes" || c[9] == "no") << c[9];
        n.binds = c[9] == "yes";
        n.technique = c[10];
        n.caption = c[11];
        found.push_back(n);
    }
    return found;
}

// The techniques' table: each technique (lower case) and the level that introduces it.
std::map<std::string, int> techniques()
{
    std::map<std::string, int> found;
    for (const std::vector<std::string>& c : tableAfter(notesText(), "## Techniques")) {
        EXPECT_EQ(c.size(), 2u);
        if (c.size() != 2)
            continue;
        std::string name = c[0];
        name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
        EXPECT_TRUE(found.emplace(name, std::stoi(c[1])).second) << "technique \"" << name << "\" twice";
    }
    return found;
}

// The names a level's technique cell gives, after its first word.
std::vector<std::string> namesIn(const std::string& cell, const std::string& first)
{
    std::vector<std::string> names;
    if (cell.compare(0, first.size() + 1, first + " ") != 0)
        return names;
    std::string rest = cell.substr(first.size() + 1);
    for (size_t at = 0; at <= rest.size();) {
        const size_t comma = rest.find(", ", at);
        names.push_back(rest.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos)
            break;
        at = comma + 2;
    }
    return names;
}

// Squares the solution fills that its shortest start-to-end walk does not need: the spare squares.
int spareSquares(const MazeModel& maze, const Solver::Solution& solution)
{
    std::vector<char> filled(maze.kinds.size(), 0);
    int count = 0;
    for (const Solver::Piece& p : solution.pieces) {
        for (const PieceCatalog::Cell& c : p.cells) {
            filled[static_cast<size_t>(c.column * maze.rows + c.row)] = 1;
            ++count;
        }
    }
    // Breadth first over filled squares, leaving each square only through its open sides.
    std::vector<int> distance(maze.kinds.size(), -1);
    std::deque<int> todo{maze.start};
    distance[static_cast<size_t>(maze.start)] = 1;
    while (!todo.empty()) {
        const int at = todo.front();
        todo.pop_front();
        if (at == maze.end)
            return count - distance[static_cast<size_t>(at)];
        const int column = at / maze.rows;
        const int row = at % maze.rows;
        for (const maze::Step& step : maze::neighbours) {
            const int c = column + step.columns;
            const int r = row + step.rows;
            const int next = c * maze.rows + r;
            if (c < 0 || r < 0 || c >= maze.columns || r >= maze.rows ||
                (maze::wallsThatStopThePath(maze.kinds[static_cast<size_t>(at)]) & step.wall) ||
                !filled[static_cast<size_t>(next)] || distance[static_cast<size_t>(next)] >= 0)
                continue;
            distance[static_cast<size_t>(next)] = distance[static_cast<size_t>(at)] + 1;
            todo.push_back(next);
        }
    }
    return -1;
}

class Campaign : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Seams::noWindowRecordsOnly = true;
        LevelSet set((std::string(ORVANDEL_SOURCE_DIR) + "/data/level.txt").c_str());
        for (const Level* level : set.levels) {
            const MazeModel maze = MazeModel::of(*level);
            Graded g{level->blockNumber, level->columns, level->rows, level->cellSize, Grader().grade(maze), {}, -1, {}};
            LevelSearch search(maze);
            Solver::Solution solution;
            if (search.solver.solve(solution) == Solver::Result::Solved) {
                for (const Solver::Piece& p : solution.pieces)
                    g.templates.push_back(p.templateIndex);
                std::sort(g.templates.begin(), g.templates.end());
                g.spares = spareSquares(maze, solution);
                search.solver.each(static_cast<int>(solution.pieces.size()), [&g](const std::vector<Solver::Piece>& pieces) {
                    std::vector<int> templates;
                    for (const Solver::Piece& p : pieces)
                        templates.push_back(p.templateIndex);
                    std::sort(templates.begin(), templates.end());
                    g.solvedBy.insert(templates);
                    return true;
                });
            }
            graded.push_back(g);
        }
    }
    struct Graded {
        int number;
        int columns;
        int rows;
        float cell;
        Grader::Report report;
        std::vector<int> templates; // of the solution the tool shows, sorted
        int spares;                 // squares that solution fills beyond its route
        std::set<std::vector<int>> solvedBy; // the sorted templates of every fewest-piece solution
    };
    static std::vector<Graded> graded;
};

std::vector<Campaign::Graded> Campaign::graded;

TEST_F(Campaign, EveryLevelIsWhatItsNoteSays)
{
    const std::vector<Note> lines = notes();
    ASSERT_GE(lines.size(), 30u);
    ASSERT_EQ(graded.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const Note& n = lines[i];
        const Graded& g = graded[i];
        const Grader::Report& r = g.report;
        SCOPED_TRACE("level " + std::to_string(n.level));
        EXPECT_EQ(n.level, static_cast<int>(i) + 1);
        EXPECT_EQ(g.number, n.level);
        EXPECT_EQ(g.columns, n.columns);
        EXPECT_EQ(g.rows, n.rows);
        EXPECT_NEAR(g.cell, n.cell, 0.05);
        EXPECT_GE(g.cell, 40) << "the matter is drawn 40 to 50 units wide";
        EXPECT_LE(g.cell, 50);
        ASSERT_TRUE(r.solvable);
        EXPECT_TRUE(r.complete);
        EXPECT_EQ(r.pieces, n.pieces);
        EXPECT_EQ(r.solutions, n.solutions);
        EXPECT_TRUE(r.solutionsExact);
        EXPECT_EQ(r.routes, n.routes);
        EXPECT_EQ(r.tileableRoutes, n.tileable);
        EXPECT_TRUE(r.routesExact && r.tileableExact);
        EXPECT_EQ(r.grade, n.grade);
        EXPECT_EQ(r.firstFitCuts, n.firstFitWorks);
        EXPECT_EQ(r.blockBinds, n.binds);
        EXPECT_EQ(r.deadSquares, 0);
    }
}

// A caption's words against the tool: how many ways lead from the start to the end and how many of
// them can be built, whether the block binds, whether cutting at the first free place fails, and
// whether the solution the tool shows has spare squares.
TEST_F(Campaign, CaptionsSayWhatTheToolFinds)
{
    const std::vector<Note> lines = notes();
    ASSERT_EQ(graded.size(), lines.size());
    const std::map<std::string, long> numbers = {{"one", 1}, {"two", 2},   {"three", 3}, {"four", 4}, {"five", 5},
                                                 {"six", 6}, {"seven", 7}, {"eight", 8}, {"nine", 9}, {"ten", 10}};
    auto number = [&](const std::string& word) {
        const auto it = numbers.find(word);
        return it != numbers.end() ? it->second : std::stol(word);
    };
    const std::regex ways(R"((\w+) ways from the start to the end)", std::regex::icase);
    const std::regex built(R"((\w+) (?:of them )?can be built)", std::regex::icase);
    int checked = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& caption = lines[i].caption;
        const Grader::Report& r = graded[i].report;
        SCOPED_TRACE("level " + std::to_string(i + 1) + ": " + caption);
        std::smatch m;
        if (std::regex_search(caption, m, ways)) {
            EXPECT_EQ(number(m[1]), r.routes);
            ++checked;
        }
        if (std::regex_search(caption, m, built)) {
            EXPECT_EQ(m[1] == "all" ? r.routes : number(m[1]), r.tileableRoutes);
            ++checked;
        }
        if (caption.find("block binds") != std::string::npos) {
            EXPECT_TRUE(r.blockBinds);
        }
        if (caption.find("first free place") != std::string::npos) {
            EXPECT_FALSE(r.firstFitCuts);
        }
        if (caption.find("no spare square") != std::string::npos) {
            EXPECT_EQ(graded[i].spares, 0);
        } else if (caption.find("spare square") != std::string::npos) {
            EXPECT_GT(graded[i].spares, 0);
        }
    }
    EXPECT_GE(checked, 20) << "the route levels' captions say how many ways there are and how many can be built";
}

TEST_F(Campaign, GradesRiseAsTheNotesSay)
{
    const std::vector<Note> lines = notes();
    ASSERT_EQ(graded.size(), lines.size());
    std::map<int, int> hardest;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int grade = graded[i].report.grade;
        const int chapter = lines[i].chapter;
        if (i > 0 && lines[i - 1].chapter == chapter) {
            EXPECT_GE(grade, graded[i - 1].report.grade) << "level " << i + 1 << " is graded below the one before it";
        } else if (i > 0) {
            EXPECT_EQ(chapter, lines[i - 1].chapter + 1) << "chapters run in order";
        }
        hardest[chapter] = std::max(hardest[chapter], grade);
    }
    EXPECT_GE(hardest.size(), 4u);
    EXPECT_LE(hardest.size(), 6u);
    for (auto it = std::next(hardest.begin()); it != hardest.end(); ++it)
        EXPECT_GT(it->second, std::prev(it)->second) << "chapter " << it->first << " is no harder than the one before";
}

// Route choice, no set of pieces that solves two levels, the binding trick rationed, and cutting taught before it is
// demanded: the first level where cutting each piece at the first free place fails still lets most
// careless cutting orders work, and comes before any where fewer than a quarter do.
TEST_F(Campaign, TheLadderKeepsItsRules)
{
    ASSERT_GE(graded.size(), 30u);
    int choices = 0;
    int binding = 0;
    std::map<std::vector<int>, int> sets;
    int firstFitFails = 0;
    int fewOrders = 0;
    for (size_t i = 0; i < graded.size(); ++i) {
        const Grader::Report& r = graded[i].report;
        const int level = static_cast<int>(i) + 1;
        SCOPED_TRACE("level " + std::to_string(level));
        if (level > 9 && r.routes >= 2 && r.tileableRoutes < r.routes && r.tileableRoutes >= 1)
            ++choices;
        binding += r.blockBinds;
        if (r.pieces >= 3) {
            EXPECT_EQ(graded[i].solvedBy.count(graded[i].templates), 1u);
            for (const std::vector<int>& templates : graded[i].solvedBy) {
                const auto seen = sets.emplace(templates, level);
                EXPECT_TRUE(seen.second) << "a set of pieces that solves level " << seen.first->second << " solves it too";
            }
        }
        if (!r.firstFitCuts && firstFitFails == 0) {
            firstFitFails = level;
            EXPECT_GT(r.cuttingShare, 0.5) << "the first level where first-fit cutting fails";
        }
        if (r.cuttingShare < 0.25 && fewOrders == 0)
            fewOrders = level;
    }
    EXPECT_GE(choices, 10) << "levels after the ninth with a real choice of route";
    EXPECT_GE(binding, 1);
    EXPECT_LE(binding, 2) << "the block binds in at most two levels";
    ASSERT_GT(firstFitFails, 0);
    ASSERT_GT(fewOrders, 0);
    EXPECT_LT(firstFitFails, fewOrders);
}

TEST(CampaignNotes, EachTechniqueIsIntroducedOnceAndCombinedOnlyAfterwards)
{
    const std::map<std::string, int> table = techniques();
    const std::vector<Note> lines = notes();
    ASSERT_GE(table.size(), 10u);
    ASSERT_FALSE(lines.empty());
    for (const Note& n : lines) {
        SCOPED_TRACE("level " + std::to_string(n.level) + ": " + n.technique);
        const std::vector<std::string> introduced = namesIn(n.technique, "Introduces");
        const std::vector<std::string> combined = namesIn(n.technique, "Combines");
        EXPECT_NE(introduced.empty(), combined.empty()) << "a level introduces one technique or combines others";
        EXPECT_LE(introduced.size(), 1u) << "no level introduces two techniques";
        EXPECT_NE(combined.size(), 1u) << "a level that introduces nothing combines two techniques or more";
        for (const std::string& name : introduced) {
            const auto it = table.find(name);
            ASSERT_NE(it, table.end()) << "\"" << name << "\" is not in the table";
            EXPECT_EQ(it->second, n.level) << "the table gives another level for \"" << name << "\"";
        }
        for (const std::string& name : combined) {
            const auto it = table.find(name);
            ASSERT_NE(it, table.end()) << "\"" << name << "\" is not in the table";
            EXPECT_LT(it->second, n.level) << "\"" << name << "\" is combined before it is introduced";
        }
    }
    for (const auto& [name, level] : table) {
        ASSERT_GE(level, 1);
        ASSERT_LE(level, static_cast<int>(lines.size()));
        EXPECT_EQ(namesIn(lines[static_cast<size_t>(level - 1)].technique, "Introduces"), std::vector<std::string>{name});
    }
}

} // namespace
