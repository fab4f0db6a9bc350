#include "base/Seams.h"
#include "common/ScratchDir.h"
#include "puzzle/DiagnosticList.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// A level is known by what is played, wherever it stands and however its lines are written; the
// game's reading and the reading that builds nothing know it alike.
namespace {

std::vector<std::uint64_t> keysOf(const std::string& text)
{
    Seams::noWindowRecordsOnly = true;
    DiagnosticList quiet;
    std::istringstream in(text);
    const LevelSet set(in, "level.txt", quiet);
    std::vector<std::uint64_t> keys;
    for (const Level* level : set.levels)
        keys.push_back(level->key);
    return keys;
}

// FNV-1a 64 worked out here on the block as the level writer writes it, beside the game's own.
std::uint64_t fnv(const std::string& bytes)
{
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

const std::string header = "0 100 240 240\n";
const std::string first = "5 5\n|XXXXX|\n|XXXXX|\n|SaaEX|\n|XXXXX|\n|XXXXX|\n";
const std::string second = "5 5\n|XXXXX|\n|Saa3X|\n|XXX5X|\n|XEa9X|\n|XXXXX|\n";

TEST(LevelKeyTest, IsTheHashOfTheBlockAsTheWriterWritesIt)
{
    const std::vector<std::uint64_t> keys = keysOf(header + "2\n" + first + second);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], fnv("\n" + first));
    EXPECT_EQ(keys[1], fnv("\n" + second));
    // Saved places hold these digits: the key of a level may never change.
    EXPECT_EQ(keys[0], 0x9791d37becce249full) << std::hex << keys[0];
}

TEST(LevelKeyTest, KeepsALevelWhereverItStandsAndHoweverItIsWritten)
{
    const std::uint64_t key = keysOf(header + "1\n" + first)[0];
    const std::string same[] = {
        header + "2\n" + second + first,                                         // moved after another
        "0 115 340 340\n1\n" + first,                                           // another maze area
        header + "1 5 5   the first\n#XXXXX#  \n[XXXXX]\n|SaaEX|\n|XXXXX|\n|XXXXX|\n", // framed, noted
        header + "1\r\n5 5\r\n|XXXXX|\r\n|XXXXX|\r\n|SaaEX|\r\n|XXXXX|\r\n|XXXXX|\r\n", // CRLF
        header + "1\n5 5\n|XXXXX|\n|XX#XX|\n|SaaEX|\n|XXXXX|\n|XXXXX|\n",               // # is closed too
        header + "1\n5 5\n|XXXXX|\n|XXXXX|\n|SaaEX|\n|XXXXX|\n|XXX|\n",                 // a short row is closed
    };
    for (const std::string& text : same) {
        const std::vector<std::uint64_t> keys = keysOf(text);
        ASSERT_FALSE(keys.empty()) << text;
        EXPECT_EQ(keys.back(), key) << text;
    }
    const std::string other[] = {
        header + "1\n5 5\n|XXXXX|\n|XXXXX|\n|SaaaE|\n|XXXXX|\n|XXXXX|\n", // one square more
        header + "1\n5 5\n|XXXXX|\n|XXXXX|\n|SabEX|\n|XXXXX|\n|XXXXX|\n", // one wall different
        header + "1\n5 6\n|XXXXX|\n|XXXXX|\n|SaaEX|\n|XXXXX|\n|XXXXX|\n|XXXXX|\n", // a row more
    };
    for (const std::string& text : other)
        EXPECT_NE(keysOf(text)[0], key) << text;
}

// The campaign's levels are each their own: no two share a key.
TEST(LevelKeyTest, NoTwoCampaignLevelsShareAKey)
{
    const std::string campaign = GameSession::readFile(ORVANDEL_SOURCE_DIR "/data/level.txt");
    std::vector<std::uint64_t> keys = keysOf(campaign);
    ASSERT_GE(keys.size(), 10u);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
}

// The game reading a file from a later level reads the levels before it as it reads every level,
// with the same complaints, and builds only those asked for.
TEST(LevelKeyTest, OnlyTheLevelsAskedForAreBuiltAndTheRestSaidAsEver)
{
    Seams::noWindowRecordsOnly = true;
    GameSession::ScratchDir dir;
    const std::string broken = "5 5\n|XXXXX|\n|XXX|\n|XaaEX|\n|XXXXX|\n|XXXXX|\n"; // short row, no start
    dir.write("levels.txt", header + "4\n" + first + broken + second + first);
    const std::string path = dir.path() + "/levels.txt";
    DiagnosticList whole;
    const LevelSet all(path.c_str(), "mine.txt", LevelList(), whole);
    ASSERT_EQ(all.count(), 3);
    ASSERT_EQ(whole.text().rfind("mine.txt:", 0), 0u) << whole.text();
    std::map<int, std::uint64_t> keys;
    for (const Level* level : all.levels)
        keys[level->blockNumber] = level->key;
    struct Case {
        const char* list;
        std::vector<int> built;
    };
    const Case cases[] = {{"1-", {1, 3, 4}}, {"2-", {3, 4}}, {"3", {3}}, {"2,4", {4}}, {"5-", {}}, {"1,4", {1, 4}}};
    for (const Case& c : cases) {
        LevelList list;
        ASSERT_TRUE(list.parse(c.list));
        DiagnosticList said;
        const LevelSet some(path.c_str(), "mine.txt", list, said);
        std::vector<int> built;
        for (const Level* level : some.levels) {
            built.push_back(level->blockNumber);
            EXPECT_EQ(level->key, keys[level->blockNumber]);
        }
        EXPECT_EQ(built, c.built) << c.list;
        EXPECT_EQ(said.text(), whole.text()) << c.list;
        EXPECT_EQ(some.blockCount, 4);
    }
}

} // namespace
