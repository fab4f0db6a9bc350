#include "anim/Parallel.h"
#include "base/Seams.h"
#include "puzzle/Matter.h"
#include "puzzle/Square.h"
#include "render/TextureCache.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SquareTest, TileWindows)
{
    struct Case {
        int kind;
        const char* sheet;
        float u, v, width, height;
    };
    const Case cases[] = {
        {0, "./img/maze2.jpg", 0.005f, 0.005f, 0.24f, 0.24f},
        {5, "./img/maze2.jpg", 0.255f, 0.255f, 0.24f, 0.24f},   // column 1, row 1
        {12, "./img/maze2.jpg", 0.005f, 0.755f, 0.24f, 0.24f},  // column 0, row 3
        {15, "./img/maze2.jpg", 0.755f, 0.755f, 0.24f, 0.24f},
        {Square::closed, "./img/maze_special.jpg", 0.005f, 0.05f, 0.24f, 0.9f},
        {Square::start, "./img/maze_special.jpg", 0.255f, 0.05f, 0.24f, 0.9f}, // the second quarter
        {Square::end, "./img/maze_special.jpg", 0.505f, 0.05f, 0.24f, 0.9f},
    };
    Seams::noWindowRecordsOnly = true;
    for (const Case& c : cases) {
        const Square square(c.kind, Vec3{100, 75, 1}, Vec3{-150, 200, 0});
        EXPECT_EQ(square.kind, c.kind);
        EXPECT_EQ(square.texture, TextureCache::get(c.sheet)) << c.kind;
        EXPECT_TRUE(square.useTexMatrix);
        EXPECT_FLOAT_EQ(square.texOffset[0], c.u) << c.kind;
        EXPECT_FLOAT_EQ(square.texOffset[1], c.v) << c.kind;
        EXPECT_FLOAT_EQ(square.texScale[0], c.width) << c.kind;
        EXPECT_FLOAT_EQ(square.texScale[1], c.height) << c.kind;
        EXPECT_EQ(square.position.x, -150.0f);
        EXPECT_EQ(square.position.y, 200.0f);
        EXPECT_EQ(square.scale.x, 100.0f);
        EXPECT_EQ(square.scale.y, 75.0f);
        EXPECT_EQ(square.occupant, nullptr);
    }
}

TEST(SquareTest, TheTwoWallRules)
{
    // Kinds 0..15 are their own walls; start (17) and end (18) are walled top (2) and bottom (8).
    // A closed square (16) stops no piece, and no path ever leaves it.
    const int placing[19] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 10, 10};
    const int path[19] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 10, 10};
    for (int kind = 0; kind < 19; ++kind) {
        EXPECT_EQ(maze::wallsThatStopPlacing(kind), placing[kind]) << kind;
        EXPECT_EQ(maze::wallsThatStopThePath(kind), path[kind]) << kind;
    }
    EXPECT_EQ(Square::closed, 16);
    EXPECT_EQ(Square::start, 17);
    EXPECT_EQ(Square::end, 18);
    // The path search tries left, right, up, down; each step is closed by the wall on its side.
    const int steps[4][3] = {{-1, 0, 4}, {1, 0, 1}, {0, -1, 2}, {0, 1, 8}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(maze::neighbours[i].columns, steps[i][0]) << i;
        EXPECT_EQ(maze::neighbours[i].rows, steps[i][1]) << i;
        EXPECT_EQ(maze::neighbours[i].wall, steps[i][2]) << i;
    }
}

TEST(SquareTest, TheOccupantTakesTheSquaresPlace)
{
    Square square(3, Vec3{40, 40, 1}, Vec3{-60, 20, 0});
    square.rotation = 0;
    Matter* matter = new Matter();
    matter->position = Vec3{5, 6, 7};
    const float alpha = matter->color[3];
    EXPECT_EQ(square.setOccupant(matter), matter);
    EXPECT_EQ(square.occupant, matter);
    EXPECT_EQ(matter->position.x, -60.0f);
    EXPECT_EQ(matter->position.y, 20.0f);
    EXPECT_EQ(matter->position.z, 0.0f);
    EXPECT_EQ(matter->scale.x, 40.0f);
    EXPECT_EQ(matter->scale.z, 1.0f);
    EXPECT_EQ(matter->rotation, 0.0f);
    EXPECT_EQ(matter->color[3], alpha); // nothing else changes

    // Its animation goes on and drives the size again from the next step.
    matter->animation->advance(0.5f);
    EXPECT_GE(matter->scale.x, 40.0f);
    EXPECT_LE(matter->scale.x, 50.0f);
}

TEST(SquareTest, ReplacingEmptyingAndKeepingTheOccupant)
{
    Square square(0, Vec3{40, 40, 1}, Vec3{});
    Matter* first = new Matter();
    square.setOccupant(first);

    // The same matter again is kept, not freed: the square still owns a live cell (a double free
    // at the square's end would show the fault).
    EXPECT_EQ(square.setOccupant(first), first);
    EXPECT_EQ(square.occupant, first);
    first->animation->advance(0.1f);

    Matter* second = new Matter();
    EXPECT_EQ(square.setOccupant(second), second); // deletes the first
    EXPECT_EQ(square.occupant, second);

    EXPECT_EQ(square.setOccupant(nullptr), nullptr); // deletes the second
    EXPECT_EQ(square.occupant, nullptr);
    EXPECT_EQ(square.setOccupant(nullptr), nullptr);

    square.setOccupant(new Matter()); // deleted with the square
}

} // namespace
