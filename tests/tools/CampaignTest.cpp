#include "Grader.h"
#include "MazeModel.h"
#include "base/Seams.h"
#include "common/ScratchDir.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <string>
#include <vector>

// The shipped campaign against its notes in data/campaign.md: what each level's line says, and the
// rules the notes give for the curve.
namespace {

struct Note {
    int level;
    int chapter;
    int side;
    int pieces;
    long solutions;
    int grade;
    std::string technique; // "Introduces x" or "Combines x, y"
};

std::vector<Note> notes()
{
    const std::string text = GameSession::readFile(std::string(ORVANDEL_SOURCE_DIR) + "/data/campaign.md");
    const std::regex row(R"(\n\| (\d+) \| (\d+) \| (\d+) x (\d+) \| (\d+) \| (\d+) \| (\d+) \| ([^|\n]+) \| [^|\n]+ \|)");
    std::vector<Note> found;
    for (std::sregex_iterator it(text.begin(), text.end(), row), end; it != end; ++it) {
        const std::smatch& m = *it;
        found.push_back(Note{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[5]), std::stol(m[6]),
                             std::stoi(m[7]), m[8]});
        EXPECT_EQ(m[3], m[4]) << "level " << m[1] << " is not square";
    }
    return found;
}

class Campaign : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Seams::noWindowRecordsOnly = true;
        LevelSet set((std::string(ORVANDEL_SOURCE_DIR) + "/data/level.txt").c_str());
        for (const Level* level : set.levels)
            graded.push_back({level->blockNumber, level->columns, level->rows, Grader().grade(MazeModel::of(*level))});
    }
    struct Graded {
        int number;
        int columns;
        int rows;
        Grader::Report report;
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
        SCOPED_TRACE("level " + std::to_string(n.level));
        EXPECT_EQ(n.level, static_cast<int>(i) + 1);
        EXPECT_EQ(g.number, n.level);
        EXPECT_EQ(g.columns, n.side);
        EXPECT_EQ(g.rows, n.side);
        ASSERT_TRUE(g.report.solvable);
        EXPECT_EQ(g.report.pieces, n.pieces);
        EXPECT_EQ(g.report.solutions, n.solutions);
        EXPECT_TRUE(g.report.solutionsExact);
        EXPECT_EQ(g.report.grade, n.grade);
        EXPECT_EQ(g.report.deadSquares, 0);
    }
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
    EXPECT_LE(hardest.size(), 5u);
    for (auto it = std::next(hardest.begin()); it != hardest.end(); ++it)
        EXPECT_GT(it->second, std::prev(it)->second) << "chapter " << it->first << " is no harder than the one before";
}

// The techniques' table: each technique (lower case) and the level that introduces it.
std::map<std::string, int> techniques()
{
    const std::string text = GameSession::readFile(std::string(ORVANDEL_SOURCE_DIR) + "/data/campaign.md");
    const std::regex row(R"(\n\| ([A-Z][^|\n]*[^ |]) \| (\d+) \|)");
    std::map<std::string, int> found;
    for (std::sregex_iterator it(text.begin(), text.end(), row), end; it != end; ++it) {
        std::string name = (*it)[1];
        name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
        EXPECT_TRUE(found.emplace(name, std::stoi((*it)[2])).second) << "technique \"" << name << "\" twice";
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

TEST(CampaignNotes, EachTechniqueIsIntroducedOnceAndCombinedOnlyAfterwards)
{
    const std::map<std::string, int> table = techniques();
    const std::vector<Note> lines = notes();
    ASSERT_GE(table.size(), 6u);
    ASSERT_FALSE(lines.empty());
    for (const Note& n : lines) {
        SCOPED_TRACE("level " + std::to_string(n.level) + ": " + n.technique);
        const std::vector<std::string> introduced = namesIn(n.technique, "Introduces");
        const std::vector<std::string> combined = namesIn(n.technique, "Combines");
        EXPECT_NE(introduced.empty(), combined.empty()) << "a level introduces one technique or combines others";
        EXPECT_LE(introduced.size(), 1u) << "no level introduces two techniques";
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
