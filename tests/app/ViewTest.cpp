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

TEST(ViewTest, ReshapeKeepsFourToThree)
{
    View v;
    v.resizeWindow = recordResize;
    v.reshape(1000, 1000);
    EXPECT_EQ(v.width, 1000);
    EXPECT_EQ(v.height, 750);
    EXPECT_EQ(requestedWidth, 1000);
    EXPECT_EQ(requestedHeight, 750);
    v.reshape(801, 100); // 600.75 truncates
    EXPECT_EQ(v.height, 600);
}

TEST(ViewTest, ZeroSizesAreIgnored)
{
    View v;
    v.resizeWindow = recordResize;
    requestedWidth = requestedHeight = -1;
    v.reshape(0, 600);
    v.reshape(800, 0);
    v.reshape(-5, -5);
    EXPECT_EQ(v.width, 800);
    EXPECT_EQ(v.height, 600);
    EXPECT_EQ(requestedWidth, -1);
}

TEST(ViewTest, ToWorldTable)
{
    struct Case {
        int width, x, y;
        float wx, wy;
    };
    const Case cases[] = {
        {800, 0, 0, -400, 300},      {800, 400, 300, 0, 0},    {800, 800, 600, 400, -300},
        {1000, 500, 375, 0, 0},      {1000, 0, 750, -400, -300}, {400, 100, 50, -200, 200},
    };
    for (const Case& c : cases) {
        View v;
        v.width = c.width;
        v.height = c.width * 3 / 4;
        const Vec3 p = v.toWorld(c.x, c.y);
        EXPECT_FLOAT_EQ(p.x, c.wx) << c.width << " " << c.x;
        EXPECT_FLOAT_EQ(p.y, c.wy) << c.width << " " << c.y;
        EXPECT_EQ(p.z, 0.0f);
    }
}

} // namespace
