#include "common/GameSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace GameSession;

std::string fixture(const std::string& name)
{
    return std::string(ORVANDEL_SOURCE_DIR) + "/tests/render/fixtures/" + name;
}

// The real game in a scratch working folder whose splash is a picture of four coloured quarters.
class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(screen.ok()) << "no X server";
        dir.copy(fixture("quadrants.jpg"), "img/splash.jpg");
        ASSERT_TRUE(game.start(ORVANDEL_GAME, {}, dir.path(), {"SDL_AUDIODRIVER=dummy"}));
        window = screen.findWindow("Orvandel", 20);
        ASSERT_NE(window, 0u) << game.output();
        ASSERT_TRUE(game.waitForOutput("Loaded texture ./img/splash.jpg", 20)) << game.output();
    }

    // The four quarters as the game shows them, a line for each probe out of its tolerance.
    static std::string quarterMismatches(const Picture& shot)
    {
        struct Probe {
            int x, y, r, g, b;
        };
        const Probe probes[] = {{200, 150, 255, 0, 0}, {600, 150, 0, 255, 0}, {200, 450, 0, 0, 255}, {600, 450, 255, 255, 255}};
        std::string out;
        for (const Probe& p : probes) {
            const Picture::Pixel c = shot.at(p.x, p.y);
            if (std::abs(c.r - p.r) > 40 || std::abs(c.g - p.g) > 40 || std::abs(c.b - p.b) > 40)
                out += std::to_string(p.x) + "," + std::to_string(p.y) + " is " + std::to_string(c.r) + "," +
                       std::to_string(c.g) + "," + std::to_string(c.b) + "\n";
        }
        return out;
    }

    Screen screen;
    ScratchDir dir;
    Process game;
    Window window = 0;
};

TEST_F(GameWindowTest, OpensItsWindowAndShowsTheSplashUpright)
{
    int x, y, w, h;
    ASSERT_TRUE(screen.geometry(window, x, y, w, h));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);

    const std::string out = game.output();
    // The sounds are registered before the window opens, the splash after.
    EXPECT_NE(out.find("Loaded Sound bg"), std::string::npos) << out;
    EXPECT_LT(out.find("Loaded Sound bg"), out.find("Loaded texture ./img/splash.jpg")) << out;

    // The 800 x 800 picture shows its middle 800 x 600: the quarters meet at the window's centre.
    Picture shot;
    EXPECT_TRUE(screen.waitForPicture(window, "the four quarters", [](const Picture& p) { return quarterMismatches(p).empty(); }, shot))
        << quarterMismatches(shot);
    game.kill();
}

TEST_F(GameWindowTest, ResizingKeepsFourToThree)
{
    screen.resize(window, 1000, 1000);
    int x, y, w = 0, h = 0;
    EXPECT_TRUE(waitUntil("the window to become 1000 x 750", [&] {
        return screen.geometry(window, x, y, w, h) && w == 1000 && h == 750;
    }));
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(h, 750);
    game.kill();
}

TEST_F(GameWindowTest, ExitKeysEndWithStatusZero)
{
    // Where no window manager sets the focus, X sends keys to the window under the pointer.
    screen.moveTo(window, 400, 300);
    screen.tap("Escape");
    EXPECT_EQ(game.wait(10), 0) << game.output();
}

TEST_F(GameWindowTest, CtrlQEndsWithStatusZero)
{
    screen.moveTo(window, 400, 300);
    screen.key("Control_L", true);
    screen.tap("q");
    screen.key("Control_L", false);
    EXPECT_EQ(game.wait(10), 0) << game.output();
}

TEST_F(GameWindowTest, AltF4EndsButF4AloneDoesNot)
{
    screen.moveTo(window, 400, 300);
    screen.tap("F4");
    // A click after it turns the page, to instructions this folder lacks: the game has taken in
    // the key by the time it says so.
    screen.click(window, 400, 300);
    EXPECT_TRUE(game.waitForOutput("texture ./img/instructions.jpg", patienceSeconds)) << game.output();
    EXPECT_TRUE(game.running()) << "F4 without Alt must not quit";
    screen.key("Alt_L", true);
    screen.tap("F4");
    screen.key("Alt_L", false);
    EXPECT_EQ(game.wait(10), 0) << game.output();
}

} // namespace
