#include "common/GameSession.h"

#include <IL/il.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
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

// A picture decoded with DevIL, sampled as the game shows an 800 x 800 picture centred in the window.
class FullScreenPicture {
public:
    explicit FullScreenPicture(const std::string& path)
    {
        ilInit();
        ILuint image = 0;
        ilGenImages(1, &image);
        ilBindImage(image);
        if (ilLoadImage(path.c_str()) && ilConvertImage(IL_RGB, IL_UNSIGNED_BYTE)) {
            width = ilGetInteger(IL_IMAGE_WIDTH);
            height = ilGetInteger(IL_IMAGE_HEIGHT);
            lowerLeft = ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_LOWER_LEFT;
            const ILubyte* data = ilGetData();
            pixels.assign(data, data + static_cast<size_t>(width) * height * 3);
        }
        ilDeleteImages(1, &image);
    }
    // The picture's colour at window pixel (x, y).
    Picture::Pixel atWindow(int x, int y) const
    {
        const int u = std::min(width - 1, x * width / 800);
        int v = std::min(height - 1, (y + 100) * height / 800);
        if (lowerLeft)
            v = height - 1 - v;
        const size_t i = (static_cast<size_t>(v) * width + u) * 3;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    bool ok() const { return width > 0; }

private:
    int width = 0;
    int height = 0;
    bool lowerLeft = false;
    std::vector<unsigned char> pixels;
};

int distance(Picture::Pixel a, Picture::Pixel b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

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

// Mean colour distance between a screenshot and a full-screen picture, on a grid of probes.
double unlikeness(const Picture& p, const FullScreenPicture& f)
{
    double sum = 0;
    int n = 0;
    for (int y = 80; y < 600; y += 40)
        for (int x = 40; x < 800; x += 40, ++n)
            sum += distance(p.at(x, y), f.atWindow(x, y));
    return sum / n;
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
        dir.copy(dataPath("img"), "img");
        dir.copy(dataPath("sounds"), "sounds");
        dir.copy(std::string(ORVANDEL_SOURCE_DIR) + "/tests/screens/fixtures/two-levels.txt", "level.txt");
        ASSERT_TRUE(game.start(ORVANDEL_GAME, {}, dir.path(), {"SDL_AUDIODRIVER=dummy"}));
        window = screen.findWindow("Orvandel", 30);
        ASSERT_NE(window, 0u) << game.output();
        ASSERT_TRUE(game.waitForOutput("Loaded texture ./img/splash.jpg", 30)) << game.output();
        settle();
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

    void settle() { sleepSeconds(0.4); }
    Picture shot() { return screen.grab(window); }
    Picture::Pixel at(const Picture& p, World w) { return p.at(px(w.x), py(w.y)); }
    void clickWorld(World w)
    {
        screen.click(window, px(w.x), py(w.y));
        settle();
    }
    void hover(World w)
    {
        screen.moveTo(window, px(w.x), py(w.y));
        settle();
    }
    void enterPlay()
    {
        clickWorld({0, 0});
        clickWorld({0, 0});
    }
    // Cuts template 1 lying flat over block row `row`, columns `first`..`first + 3`.
    void cutRow(int first, int row)
    {
        clickWorld({-320, -260});
        clickWorld({slot(first, row).x + 60, slot(first, row).y});
    }
    // Lays the flat four-long piece in hand over maze row 1, columns `first`..`first + 3`.
    void placeRow(int first)
    {
        hover({square(first, 1).x + 60, square(first, 1).y});
        clickWorld({square(first, 1).x + 60, square(first, 1).y});
    }

    Screen screen;
    ScratchDir dir;
    Process game;
    Window window = 0;
};

TEST_F(PlayWindowTest, StartPagesTurnOnLeftReleasesOnly)
{
    const FullScreenPicture splash(dataPath("img/splash.jpg"));
    const FullScreenPicture instructions(dataPath("img/instructions.jpg"));
    ASSERT_TRUE(splash.ok() && instructions.ok());
    auto looksLike = unlikeness;
    const Picture s0 = shot();
    EXPECT_LT(looksLike(s0, splash), 40) << "the splash is not on screen";

    // Right clicks and a press without release change nothing.
    screen.click(window, 400, 300, 3);
    screen.moveTo(window, 400, 300);
    screen.button(1, true);
    settle();
    EXPECT_LT(difference(s0, shot(), 0, 0, 800, 600), 2);

    screen.button(1, false); // the release of that press counts
    settle();
    const Picture s1 = shot();
    EXPECT_LT(looksLike(s1, instructions), 40) << "the instructions are not on screen";

    clickWorld({0, 0});
    const Picture s2 = shot();
    EXPECT_GT(looksLike(s2, instructions), 40) << "still on the instructions after the second click";
    EXPECT_LT(difference(s2, s0, 0, 0, 800, 600), 1000); // something else is shown
    EXPECT_GT(difference(s2, s1, 0, 0, 800, 600), 10);
}

TEST_F(PlayWindowTest, HoverTintsTheButtonUnderThePointer)
{
    enterPlay();
    hover({0, 250});
    const Picture plain = shot();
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
    const auto tinted3 = blueOver(shot(), {320, -160}, 30);
    EXPECT_LT(tinted3.first, button3.first * 0.95) << "shape button 3 is not tinted";
    EXPECT_NEAR(tinted3.second, button3.second, button3.second * 0.05 + 100);

    hover({350, -45});
    const Picture onReset = shot();
    EXPECT_LT(blueOver(onReset, {350, -45}, 40).first, reset.first * 0.8) << "the reset button is not tinted";
    EXPECT_NEAR(blueOver(onReset, {320, -160}, 30).first, button3.first, button3.first * 0.03 + 100)
        << "button 3 kept its tint";
}

TEST_F(PlayWindowTest, CutCarryPlaceSolveAndStartOver)
{
    const FullScreenPicture background(dataPath("img/bg.jpg"));
    const FullScreenPicture ending(dataPath("img/end.jpg"));
    ASSERT_TRUE(background.ok() && ending.ok());
    auto isGap = [&](const Picture& p, World w) { return distance(at(p, w), background.atWindow(px(w.x), py(w.y))) < 45; };

    enterPlay();
    hover({0, 250});
    const Picture fresh = shot();
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 4; ++r)
            ASSERT_FALSE(isGap(fresh, slot(c, r))) << "no matter at block slot " << c << "," << r;

    // Template 1 turned upright over the block cuts one column; turned back, a row.
    clickWorld({-320, -260});
    hover(slot(9, 1));
    screen.tap("z");
    settle();
    clickWorld({slot(9, 1).x, slot(9, 1).y - 20}); // centres over rows 0..3 of column 9
    hover({0, 250});
    Picture cut = shot();
    for (int r = 0; r < 4; ++r)
        EXPECT_TRUE(isGap(cut, slot(9, r))) << "column 9 row " << r << " was not cut";
    EXPECT_FALSE(isGap(cut, slot(8, 0)));

    // Turned flat in hand, it lays along row 1 from the start square.
    screen.tap("x");
    settle();
    placeRow(0);
    hover({0, 250});
    const Picture placed = shot();
    for (int c = 0; c < 4; ++c)
        EXPECT_GT(distance(at(placed, square(c, 1)), at(fresh, square(c, 1))), 60) << "no matter on square " << c;
    EXPECT_LT(distance(at(placed, square(5, 1)), at(fresh, square(5, 1))), 20);

    // A 2 x 2 piece across the wall under maze row 0 is refused: the maze stays as it was.
    clickWorld({320, -160});
    clickWorld({-160, 10});
    hover({0, 250});
    EXPECT_TRUE(isGap(shot(), slot(0, 0)));
    hover({40, 140});
    clickWorld({40, 140});
    hover({0, 250});
    const Picture refused = shot();
    for (int c = 4; c < 6; ++c)
        for (int r = 0; r < 2; ++r)
            EXPECT_LT(distance(at(refused, square(c, r)), at(fresh, square(c, r))), 20) << "a refused piece changed square " << c << "," << r;

    // Reset: the block is whole again and the maze empty.
    clickWorld({350, -45});
    hover({0, 250});
    const Picture afterReset = shot();
    for (int r = 0; r < 4; ++r)
        EXPECT_FALSE(isGap(afterReset, slot(9, r)));
    EXPECT_LT(difference(afterReset, fresh, px(-160), py(180), px(160), py(70)), 3);

    // The template itself is still upright: turn it back flat.
    clickWorld({-320, -260});
    screen.tap("x");
    settle();

    // Two flat pieces solve the level; the next level starts with an empty maze.
    cutRow(0, 0);
    placeRow(0);
    hover({0, 250});
    const Picture half = shot();
    for (int c = 0; c < 4; ++c)
        EXPECT_GT(distance(at(half, square(c, 1)), at(fresh, square(c, 1))), 60) << "no matter on square " << c;
    cutRow(4, 0);
    placeRow(4);
    hover({0, 250});
    const Picture second = shot();
    EXPECT_LT(difference(second, fresh, px(-160), py(180), px(160), py(70)), 3) << "not on a fresh level";
    for (int c = 0; c < 8; ++c)
        EXPECT_FALSE(isGap(second, slot(c, 0))) << "the new level's block is not whole";

    // Solving the last level shows the end screen.
    cutRow(0, 1);
    placeRow(0);
    cutRow(4, 1);
    placeRow(4);
    auto endLike = [&](const Picture& p) { return unlikeness(p, ending); };
    EXPECT_LT(endLike(shot()), 40) << "the end screen is not shown";

    // A click within the guard is ignored; one after it starts a new game at level 1.
    clickWorld({0, 0});
    EXPECT_LT(endLike(shot()), 40) << "a click within the guard left the end screen";
    sleepSeconds(4.2);
    clickWorld({0, 0});
    hover({0, 250});
    const Picture again = shot();
    EXPECT_GT(endLike(again), 40);
    EXPECT_LT(difference(again, fresh, px(-160), py(180), px(160), py(70)), 3) << "not the first level again";

    screen.tap("Escape");
    EXPECT_EQ(game.wait(20), 0) << game.output();
}

} // namespace
