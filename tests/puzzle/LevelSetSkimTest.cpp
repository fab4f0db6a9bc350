/*
 * Reads each text twice, once building the levels and once only listing their places, and expects
 * both readings to agree. built() and skimmed() bring the two results into the same Reading form,
 * so complaints, block count and places compare directly. The texts are the fixture files, the
 * campaign and three short ones written in the test.
 */
#include "base/Seams.h"
#include "puzzle/DiagnosticList.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// A reading that builds nothing says what the game's reading says and finds the blocks it builds,
// with their keys, on every fixture, good and bad; only the limit on built cells is the game's alone.
namespace {

const std::string fixtures = ORVANDEL_SOURCE_DIR "/tests/puzzle/fixtures";

std::vector<std::string> fixtureFiles()
{
    std::vector<std::string> paths;
    for (const std::string& folder : {fixtures, fixtures + "/bad"})
        if (DIR* dir = opendir(folder.c_str())) {
            while (dirent* entry = readdir(dir)) {
                const std::string path = folder + "/" + entry->d_name;
                // This drops the entries "." and ".." and the folder bad, whose files are gathered
                // on the second pass of the outer loop.
                if (entry->d_type == DT_REG)
                    paths.push_back(path);
            }
            closedir(dir);
        }
    return paths;
}

struct Reading {
    std::string said;
    std::vector<std::string> places; // "number@line#key"
    int blockCount = 0;
};

Reading built(const std::string& text)
{
    Seams::noWindowRecordsOnly = true;
    DiagnosticList said;
    std::istringstream in(text);
    const LevelSet set(in, "level.txt", said);
    Reading r{said.text(), {}, set.blockCount};
    for (const Level* level : set.levels)
        r.places.push_back(std::to_string(level->blockNumber) + "@" + std::to_string(level->blockLine) + "#" +
                           std::to_string(level->key));
    return r;
}

Reading skimmed(const std::string& text)
{
    DiagnosticList said;
    std::istringstream in(text);
    std::vector<LevelSet::Place> places;
    const LevelSet set(in, "level.txt", said, places);
    // The blocks found go to places, so the set itself must stay empty.
    EXPECT_EQ(set.count(), 0) << "a skim built a level";
    Reading r{said.text(), {}, set.blockCount};
    for (const LevelSet::Place& p : places)
        r.places.push_back(std::to_string(p.number) + "@" + std::to_string(p.line) + "#" + std::to_string(p.key));
    return r;
}

TEST(LevelSetSkim, SaysWhatTheGamesReadingSaysAndFindsTheBlocksItBuilds)
{
    std::vector<std::string> texts;
    for (const std::string& path : fixtureFiles()) {
        std::ifstream in(path, std::ios::binary);
        texts.push_back(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    // A folder that cannot be opened is passed over silently above; this keeps the test from
    // passing with hardly a fixture read.
    ASSERT_GE(texts.size(), 3u);
    std::ifstream campaign(ORVANDEL_SOURCE_DIR "/data/level.txt", std::ios::binary);
    texts.push_back(std::string(std::istreambuf_iterator<char>(campaign), std::istreambuf_iterator<char>()));
    const std::string good = "0 100 400 300\n";
    // The count promises three blocks: the first has no start, the second is whole, and the third
    // announces three rows but brings one.
    texts.push_back(good + "3\n4 1\n|000E|\n2 1\n|SE|\n4 3\n|S00E|\n");          // left out, then cut short
    texts.push_back(good + "2 2 1 |SE|\n2 1\n|S|\n");                          // short row, no end
    texts.push_back(good + "2\n2 1\n|SE|\nfour 3\n");                          // broken block
    for (const std::string& text : texts) {
        const Reading game = built(text);
        const Reading skim = skimmed(text);
        EXPECT_EQ(skim.blockCount, game.blockCount) << text.substr(0, 200);
        // The two readings part ways at this limit, so their complaints are not compared and the
        // game's places need only be the first of the skim's.
        if (game.said.find("cells; reading stops") != std::string::npos) {
            // The game stops where the built cells pass the limit; the skim finds those and more.
            ASSERT_GE(skim.places.size(), game.places.size());
            // This form of std::equal takes no end for the second range, so the size check before
            // it keeps it within the skim's places.
            EXPECT_TRUE(std::equal(game.places.begin(), game.places.end(), skim.places.begin()));
            continue;
        }
        EXPECT_EQ(skim.said, game.said) << text.substr(0, 200);
        EXPECT_EQ(skim.places, game.places) << text.substr(0, 200);
    }
}

} // namespace
