#include "base/Seams.h"
#include "app/View.h"

#include <gtest/gtest.h>

namespace {

int requestedWidth = 0;
int requestedHeight = 0;

void recordResize(int w, int h)
{
    requestedWidth = w;
    requestedHeight = h;
}

// Records what the view asks of the window system instead of asking it.
class ViewTest : public ::testing::Test {
protected:
    void SetUp() override { Seams::resizeWindow = recordResize; }
    void TearDown() override { Seams::resizeWindow = saved; }
    void (*saved)(int, int) = Seams::resizeWindow;
};

// Window sizes a window manager may hand out, what the game asks for in return, and the 4:3
// picture it draws meanwhile: (left, top) from the window's top-left corner, width x height.
TEST_F(ViewTest, ReshapeAsksForFourToThreeAndDrawsTheLargestFourToThreeInside)
{
    struct Case {
        int w, h;
        int askW, askH;
        int left, top, width, height;
    };
    const Case cases[] = {
        {800, 600, 800, 600, 0, 0, 800, 600},         // already 4:3: the whole window
        {801, 600, 801, 600, 0, 0, 801, 600},         // 600.75 truncates: as granted, the whole window
        {1000, 750, 1000, 750, 0, 0, 1000, 750},
        {1000, 1000, 1000, 750, 0, 125, 1000, 750},   // too tall: bars above and below
        {1920, 1080, 1920, 1440, 240, 0, 1440, 1080}, // a screen-filling manager
        {1920, 1061, 1920, 1440, 253, 0, 1414, 1061}, // maximized below a title bar
        {1, 600, 1, 1, 0, 300, 1, 1},                 // narrowest: never ask for a height of 0
        {3, 600, 3, 2, 0, 299, 3, 2},
        {800, 1, 800, 600, 399, 0, 1, 1},             // flattest
        {1, 1, 1, 1, 0, 0, 1, 1},
        {32767, 32767, 32767, 24575, 0, 4096, 32767, 24575},
    };
    for (const Case& c : cases) {
        View v;
        v.reshape(c.w, c.h);
        const std::string where = std::to_string(c.w) + "x" + std::to_string(c.h);
        EXPECT_EQ(requestedWidth, c.askW) << where;
        EXPECT_EQ(requestedHeight, c.askH) << where;
        EXPECT_EQ(v.left, c.left) << where;
        EXPECT_EQ(v.top, c.top) << where;
        EXPECT_EQ(v.width, c.width) << where;
        EXPECT_EQ(v.height, c.height) << where;
        EXPECT_EQ(v.windowWidth, c.w) << where;
        EXPECT_EQ(v.windowHeight, c.h) << where;
    }
}

TEST_F(ViewTest, ZeroSizesAreIgnored)
{
    View v;
    requestedWidth = requestedHeight = -1;
    v.reshape(0, 600);
    v.reshape(800, 0);
    v.reshape(-5, -5);
    EXPECT_EQ(v.width, 800);
    EXPECT_EQ(v.height, 600);
    EXPECT_EQ(v.windowWidth, 800);
    EXPECT_EQ(requestedWidth, -1);
}

// Pointer pixels map through the picture: its corners are the world's corners, whatever bars
// surround it; a 4:3 window maps as width / 800 in both directions.
TEST_F(ViewTest, ToWorldTable)
{
    struct Case {
        int w, h, x, y;
        float wx, wy;
    };
    const Case cases[] = {
        {800, 600, 0, 0, -400, 300},       {800, 600, 400, 300, 0, 0},       {800, 600, 800, 600, 400, -300},
        {1000, 750, 500, 375, 0, 0},       {1000, 750, 0, 750, -400, -300},  {400, 300, 100, 50, -200, 200},
        {1920, 1080, 240, 0, -400, 300},   {1920, 1080, 960, 540, 0, 0},     {1920, 1080, 1680, 1080, 400, -300},
        {1920, 1080, 0, 540, -533.333f, 0}, // on the left bar: beyond the world's edge
        {1000, 1000, 0, 125, -400, 300},   {1000, 1000, 1000, 875, 400, -300},
    };
    for (const Case& c : cases) {
        View v;
        v.reshape(c.w, c.h);
        const Vec3 p = v.toWorld(c.x, c.y);
        EXPECT_NEAR(p.x, c.wx, 0.001) << c.w << "x" << c.h << " at " << c.x << "," << c.y;
        EXPECT_NEAR(p.y, c.wy, 0.001) << c.w << "x" << c.h << " at " << c.x << "," << c.y;
        EXPECT_EQ(p.z, 0.0f);
    }
}

} // namespace
