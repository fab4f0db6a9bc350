#include "common/GameSession.h"
#include "screens/EndState.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Plays the real game binary in its own X server with synthetic input, and judges what it shows
// from screenshots. The fixture level is an 8 x 3 maze of 40-unit cells centred at (0, 120); its
// block of 10 x 4 cells is centred at (0, -30). A straight row of two four-long pieces solves it.
namespace {

using namespace GameSession;

std::string dataPath(const std::string& name)
{
    return std::string(ORVANDEL_SOURCE_DIR) + "/data/" + name;
}

// Window pixel of a world point while the window is 800 x 600.
int px(float x) { return static_cast<int>(std::lround(x + 400)); }
int py(float y) { return static_cast<int>(std::lround(300 - y)); }

// Mean colour distance between two screenshots over a rectangle of window pixels.
double difference(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1)
{
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n)
            sum += distance(a.at(x, y), b.at(x, y));
    return n ? sum / n : 0;
}

struct World {
    float x, y;
};

// Maze square (column, row) and block slot (column, row) centres for the fixture level.
World square(int c, int r) { return {-140.0f + 40 * c, 160.0f - 40 * r}; }
World slot(int c, int r) { return {-180.0f + 40 * c, 30.0f - 40 * r}; }

class PlayWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(screen.ok()) << "no X server";
        ASSERT_TRUE(splash.ok() && instructions.ok() && background.ok() && ending.ok());
        dir.copy(dataPath("img"), "img");
        dir.copy(dataPath("sounds"), "sounds");
        dir.copy(std::string(ORVANDEL_SOURCE_DIR) + "/tests/screens/fixtures/two-levels.txt", "level.txt");
        ASSERT_TRUE(game.start(ORVANDEL_GAME, {}, dir.path(), {"SDL_AUDIODRIVER=dummy"}));
        window = screen.findWindow("Orvandel", 30);
        ASSERT_NE(window, 0u) << game.output();
        ASSERT_TRUE(game.waitForOutput("Loaded texture ./img/splash.jpg", 30)) << game.output();
        Picture first;
        ASSERT_TRUE(waitFor("the splash", looksLike(splash), first));
    }
    void TearDown() override
    {
        if (HasFailure()) {
            const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
            screen.grab(window).savePpm(std::string(ORVANDEL_BINARY_DIR) + "/" + name + "-failure.ppm");
            std::printf("game output:\n%s\n", game.output().c_str());
        }
        game.kill();
    }

    using Wanted = std::function<bool(const Picture&)>;
    ::testing::AssertionResult waitFor(const std::string& what, const Wanted& wanted, Picture& shown)
    {
        return screen.waitForPicture(window, what, wanted, shown);
    }
    // A full-screen picture on screen, give or take what the screen draws over it.
    static Wanted looksLike(const FullScreenPicture& f)
    {
        return [&f](const Picture& p) { return unlikeness(p, f) < 40; };
    }
    Picture shot() { return screen.grab(window); }
    Picture::Pixel at(const Picture& p, World w) { return p.at(px(w.x), py(w.y)); }
    // Background shows through where a block slot was cut.
    bool isGap(const Picture& p, World w) { return distance(at(p, w), background.atWindow(px(w.x), py(w.y))) < 45; }
    bool blockWhole(const Picture& p, int columns = 10)
    {
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < 4; ++r)
                if (isGap(p, slot(c, r)))
                    return false;
        return true;
    }
    void clickWorld(World w) { screen.click(window, px(w.x), py(w.y)); }
    void hover(World w) { screen.moveTo(window, px(w.x), py(w.y)); }
    // The shape in hand carried to a world point, drawn there before anything else happens: by
    // way of the screen's empty top left corner.
    void carry(World w) { EXPECT_TRUE(screen.carry(window, px(w.x), py(w.y), px(-340), py(250), 30)); }
    // Into play: the block whole under the pointer's empty spot above the maze.
    void enterPlay(Picture& fresh)
    {
        clickWorld({0, 0});
        clickWorld({0, 0});
        hover({0, 250});
        ASSERT_TRUE(waitFor("the play screen with the block whole", [&](const Picture& p) { return blockWhole(p); }, fresh));
    }
    // Cuts template 1 lying flat over block row `row`, columns `first`..`first + 3`.
    void cutRow(int first, int row)
    {
        clickWorld({-320, -260});
        carry({slot(first, row).x + 60, slot(first, row).y});
        clickWorld({slot(first, row).x + 60, slot(first, row).y});
    }
    // Lays the flat four-long piece in hand over maze row 1, columns `first`..`first + 3`.
    void placeRow(int first)
    {
        carry({square(first, 1).x + 60, square(first, 1).y});
        clickWorld({square(first, 1).x + 60, square(first, 1).y});
    }
    // Maze row 1's squares `first`..`last` hold matter: they look unlike the empty maze.
    bool filled(const Picture& p, const Picture& empty, int first, int last)
    {
        for (int c = first; c <= last; ++c)
            if (distance(at(p, square(c, 1)), at(empty, square(c, 1))) <= 60)
                return false;
        return true;
    }
    double mazeChange(const Picture& p, const Picture& empty)
    {
        return difference(p, empty, px(-160), py(180), px(160), py(70));
    }

    const FullScreenPicture splash{dataPath("img/splash.jpg")};
    const FullScreenPicture instructions{dataPath("img/instructions.jpg")};
    const FullScreenPicture background{dataPath("img/bg.jpg")};
    const FullScreenPicture ending{dataPath("img/end.jpg")};
    Screen screen;
    ScratchDir dir;
    Process game;
    Window window = 0;
};

TEST_F(PlayWindowTest, StartPagesTurnOnLeftReleasesOnly)
{
    const Picture s0 = shot();

    // Right clicks and a press without release change nothing. No picture shows that nothing
    // happened (nor does the game's answer to a new window size, which can come first), so here
    // the test gives the game a moment, as a player holding the button would.
    screen.click(window, 400, 300, 3);
    screen.moveTo(window, 400, 300);
    screen.button(1, true);
    sleepSeconds(0.4);
    EXPECT_LT(difference(s0, shot(), 0, 0, 800, 600), 2) << "a right click or a press turned the page";
    screen.button(1, false); // the release of that press counts
    Picture s1;
    EXPECT_TRUE(waitFor("the instructions", looksLike(instructions), s1));

    clickWorld({0, 0});
    Picture s2;
    EXPECT_TRUE(waitFor("a page other than the instructions", [&](const Picture& p) { return unlikeness(p, instructions) > 40; }, s2))
        << "still on the instructions after the second click";
    EXPECT_LT(difference(s2, s0, 0, 0, 800, 600), 1000); // something else is shown
    EXPECT_GT(difference(s2, s1, 0, 0, 800, 600), 10);
}

TEST_F(PlayWindowTest, HoverTintsTheButtonUnderThePointer)
{
    Picture plain;
    ASSERT_NO_FATAL_FAILURE(enterPlay(plain));
    auto blueOver = [&](const Picture& p, World c, int half) {
        long blue = 0, red = 0;
        for (int y = py(c.y) - half; y <= py(c.y) + half; ++y)
            for (int x = px(c.x) - half; x <= px(c.x) + half; ++x) {
                blue += p.at(x, y).b;
                red += p.at(x, y).r;
            }
        return std::pair<long, long>(blue, red);
    };
    const auto button3 = blueOver(plain, {320, -160}, 30);
    const auto reset = blueOver(plain, {350, -45}, 40);

    hover({320, -160});
    Picture onButton;
    EXPECT_TRUE(waitFor("shape button 3 tinted", [&](const Picture& p) { return blueOver(p, {320, -160}, 30).first < button3.first * 0.95; }, onButton));
    EXPECT_NEAR(blueOver(onButton, {320, -160}, 30).second, button3.second, button3.second * 0.05 + 100);

    hover({350, -45});
    Picture onReset;
    EXPECT_TRUE(waitFor("the reset button tinted", [&](const Picture& p) { return blueOver(p, {350, -45}, 40).first < reset.first * 0.8; }, onReset));
    EXPECT_NEAR(blueOver(onReset, {320, -160}, 30).first, button3.first, button3.first * 0.03 + 100)
        << "button 3 kept its tint";
}

TEST_F(PlayWindowTest, CutCarryPlaceSolveAndStartOver)
{
    Picture fresh;
    ASSERT_NO_FATAL_FAILURE(enterPlay(fresh));

    // Template 1 turned upright over the block cuts one column; turned back, a row.
    clickWorld({-320, -260});
    screen.tap("z");
    carry({slot(9, 1).x, slot(9, 1).y - 20}); // centres over rows 0..3 of column 9
    clickWorld({slot(9, 1).x, slot(9, 1).y - 20});
    hover({0, 250});
    Picture cut;
    EXPECT_TRUE(waitFor("column 9 cut", [&](const Picture& p) { return isGap(p, slot(9, 0)) && isGap(p, slot(9, 3)); }, cut));
    for (int r = 0; r < 4; ++r)
        EXPECT_TRUE(isGap(cut, slot(9, r))) << "column 9 row " << r << " was not cut";
    EXPECT_FALSE(isGap(cut, slot(8, 0)));

    // Turned flat in hand, it lays along row 1 from the start square.
    screen.tap("x");
    placeRow(0);
    hover({0, 250});
    Picture placed;
    EXPECT_TRUE(waitFor("matter on maze row 1, squares 0 to 3", [&](const Picture& p) { return filled(p, fresh, 0, 3); }, placed));
    EXPECT_LT(distance(at(placed, square(5, 1)), at(fresh, square(5, 1))), 20);

    // A 2 x 2 piece across the wall under maze row 0 is refused: the maze stays as it was, and the
    // piece stays in hand, to be carried off.
    clickWorld({320, -160});
    carry({-160, 10});
    clickWorld({-160, 10});
    hover({0, 250});
    Picture cut2;
    EXPECT_TRUE(waitFor("block slot 0,0 cut", [&](const Picture& p) { return isGap(p, slot(0, 0)); }, cut2));
    carry({40, 140});
    clickWorld({40, 140});
    carry({0, 250});
    const Picture refused = shot();
    for (int c = 4; c < 6; ++c)
        for (int r = 0; r < 2; ++r)
            EXPECT_LT(distance(at(refused, square(c, r)), at(fresh, square(c, r))), 20) << "a refused piece changed square " << c << "," << r;

    // Reset: the block is whole again and the maze empty.
    clickWorld({350, -45});
    hover({0, 250});
    Picture afterReset;
    EXPECT_TRUE(waitFor("the block whole again", [&](const Picture& p) { return blockWhole(p); }, afterReset));
    EXPECT_LT(mazeChange(afterReset, fresh), 3);

    // The template itself is still upright: turn it back flat.
    clickWorld({-320, -260});
    screen.tap("x");

    // Two flat pieces solve the level; the next level starts with an empty maze.
    cutRow(0, 0);
    placeRow(0);
    hover({0, 250});
    Picture half;
    EXPECT_TRUE(waitFor("matter on maze row 1, squares 0 to 3", [&](const Picture& p) { return filled(p, fresh, 0, 3); }, half));
    cutRow(4, 0);
    placeRow(4);
    hover({0, 250});
    Picture second;
    EXPECT_TRUE(waitFor("a fresh level", [&](const Picture& p) { return mazeChange(p, fresh) < 3; }, second))
        << "not on a fresh level";
    for (int c = 0; c < 8; ++c)
        EXPECT_FALSE(isGap(second, slot(c, 0))) << "the new level's block is not whole";

    // Solving the last level shows the end screen.
    cutRow(0, 1);
    placeRow(0);
    cutRow(4, 1);
    placeRow(4);
    Picture end;
    EXPECT_TRUE(waitFor("the end screen", looksLike(ending), end));
    const auto shown = std::chrono::steady_clock::now();

    // A click within the guard is ignored; one after it starts a new game at level 1. The guard
    // is the player's time, so here the test keeps time too; the game's clock counts whole
    // seconds, which may add one.
    clickWorld({0, 0});
    std::this_thread::sleep_until(shown + std::chrono::duration<double>(EndState::guardSeconds + 1.5));
    EXPECT_LT(unlikeness(shot(), ending), 40) << "a click within the guard left the end screen";
    clickWorld({0, 0});
    hover({0, 250});
    Picture again;
    EXPECT_TRUE(waitFor("the first level again", [&](const Picture& p) { return unlikeness(p, ending) > 40 && mazeChange(p, fresh) < 3; }, again))
        << "not the first level again";

    screen.tap("Escape");
    EXPECT_EQ(game.wait(20), 0) << game.output();
}

} // namespace
