#include "LevelSearch.h"
#include "MazeModel.h"
#include "SolutionReplay.h"
#include "base/Seams.h"
#include "common/GameSession.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"
#include "puzzle/LevelWriter.h"
#include "puzzle/PlayLayout.h"
#include "tools/support/ToolRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

// Level files played through the real game: the shipped campaign's chapter openers and its last
// level (a file of their blocks, chapters as data/campaign.md gives them), and a generated file. Each level is solved with the level tool's
// solution as a player would make it (a shape button, Z presses, a click over the block, Z presses,
// a click over the maze). Only a solved level moves the game on, and only the last one solved opens
// the end screen, whose picture the game reports loading.
namespace {

using namespace GameSession;

std::string dataPath(const std::string& name)
{
    return std::string(ORVANDEL_SOURCE_DIR) + "/data/" + name;
}

// Window pixel of a world point while the window is 800 x 600.
int px(float x)
{
    return static_cast<int>(std::lround(x + 400));
}
int py(float y)
{
    return static_cast<int>(std::lround(300 - y));
}

// The chosen levels as a level file of their own, written as the game's reader built them.
std::string levelsOf(const std::string& path, const std::vector<int>& numbers)
{
    Seams::noWindowRecordsOnly = true;
    LevelSet set(path.c_str());
    std::string out = LevelWriter::header(set.mazeCentre, set.mazeSize, static_cast<int>(numbers.size()));
    for (int number : numbers)
        out += LevelWriter::block(*set.levels[static_cast<size_t>(number - 1)]);
    return out;
}

// Plays the level file through the real game in a scratch folder, every level with the tool's
// solution; the end screen must come after the last piece and not before.
void playThrough(const std::string& levelFile, int levelCount)
{
    Screen screen;
    ASSERT_TRUE(screen.ok()) << "no X server";
    ScratchDir dir;
    dir.copy(dataPath("img"), "img");
    dir.copy(dataPath("sounds"), "sounds");
    dir.write("level.txt", levelFile);

    // The tool's solutions, worked out on the same file the game reads.
    Seams::noWindowRecordsOnly = true;
    LevelSet played((dir.path() + "/level.txt").c_str());
    ASSERT_EQ(played.count(), levelCount);
    std::vector<std::vector<SolutionReplay::Move>> levels;
    for (const Level* level : played.levels) {
        LevelSearch search(MazeModel::of(*level));
        Solver::Solution solution;
        ASSERT_EQ(search.solver.solve(solution), Solver::Result::Solved);
        levels.push_back(SolutionReplay::moves(*level, solution));
    }

    Process game;
    ASSERT_TRUE(game.start(ORVANDEL_GAME, {}, dir.path(), {"SDL_AUDIODRIVER=dummy"}));
    const Window window = screen.findWindow("Orvandel", 30);
    ASSERT_NE(window, 0u) << game.output();
    ASSERT_TRUE(game.waitForOutput("Loaded texture ./img/splash.jpg", 30)) << game.output();
    auto click = [&](Vec3 w) { screen.click(window, px(w.x), py(w.y)); };
    // The game cuts and lays where it last drew the shape in hand; the screen's top left corner
    // is bare background in every level.
    auto carry = [&](Vec3 w) { return screen.carry(window, px(w.x), py(w.y), px(-340), py(250), 30); };
    auto turn = [&](int quarterTurns) {
        for (int i = 0; i < quarterTurns; ++i)
            screen.tap("z");
    };
    click(Vec3{0, 0, 0}); // the splash
    click(Vec3{0, 0, 0}); // the instructions
    const FullScreenPicture background(dataPath("img/bg.jpg"));
    ASSERT_TRUE(background.ok());
    Picture play;
    ASSERT_TRUE(screen.waitForPicture(window, "the play screen's background in the top left corner", [&](const Picture& p) {
        for (int y = py(250) - 30; y <= py(250) + 30; y += 10)
            for (int x = px(-340) - 30; x <= px(-340) + 30; x += 10)
                if (distance(p.at(x, y), background.atWindow(x, y)) > 45)
                    return false;
        return true;
    }, play));

    const std::string endPicture = "Loaded texture ./img/end.jpg";
    for (size_t l = 0; l < levels.size(); ++l) {
        for (size_t m = 0; m < levels[l].size(); ++m) {
            const SolutionReplay::Move& move = levels[l][m];
            const playLayout::Place button = playLayout::shapeButtons[move.templateIndex];
            click(Vec3{button.x, button.y, 0});
            turn(move.turnsToCut);
            // Drawn, the shape in hand shows that the game has taken in every earlier click.
            ASSERT_TRUE(carry(move.cutAt)) << "level " << l + 1 << " piece " << m + 1;
            ASSERT_EQ(game.output().find(endPicture), std::string::npos)
                << "the end screen came before level " << l + 1 << " piece " << m + 1;
            click(move.cutAt);
            turn(move.turnsToLay);
            ASSERT_TRUE(carry(move.layAt)) << "level " << l + 1 << " piece " << m + 1;
            click(move.layAt);
        }
    }
    EXPECT_TRUE(game.waitForOutput(endPicture, patienceSeconds)) << "the last level did not end the game:\n" << game.output();
    if (::testing::Test::HasFailure())
        screen.grab(window).savePpm(std::string(ORVANDEL_BINARY_DIR) + "/CampaignWindow-failure.ppm");

    screen.tap("Escape");
    EXPECT_EQ(game.wait(20), 0) << game.output();
}

// The first level of each chapter, by the notes' level lines ("| level | chapter | ...").
std::vector<int> chapterOpeners()
{
    const std::string notes = readFile(dataPath("campaign.md"));
    const std::regex line(R"(\n\| (\d+) \| (\d+) \| )");
    std::vector<int> openers;
    int chapter = 0;
    for (std::sregex_iterator it(notes.begin(), notes.end(), line), end; it != end; ++it) {
        const int c = std::stoi((*it)[2]);
        if (c != chapter)
            openers.push_back(std::stoi((*it)[1]));
        chapter = c;
    }
    return openers;
}

TEST(CampaignWindow, EachChaptersFirstLevelAndTheLastPlayThroughWithTheToolsSolutions)
{
    Seams::noWindowRecordsOnly = true;
    LevelSet campaign(dataPath("level.txt").c_str());
    ASSERT_GE(campaign.count(), 30);
    std::vector<int> levels = chapterOpeners();
    ASSERT_GE(levels.size(), 4u);
    ASSERT_EQ(levels.front(), 1);
    ASSERT_LT(levels.back(), campaign.count());
    levels.push_back(campaign.count());
    playThrough(levelsOf(dataPath("level.txt"), levels), static_cast<int>(levels.size()));
}

TEST(CampaignWindow, AGeneratedFilePlaysInTheGame)
{
    const ToolRun made = shell("\"$TOOL\" generate --size 6 --pieces 3 --count 2 --seed 5 2>/dev/null");
    ASSERT_EQ(made.status, 0) << made.output;
    playThrough(made.output, 2);
}

} // namespace
