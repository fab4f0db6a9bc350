/*
 * Checks a Sprite as plain data, with no window: its defaults, hit test, setters and assignment.
 * Nothing is drawn, so each test reads the fields directly.
 */
#include "render/Sprite.h"

#include <gtest/gtest.h>

namespace {

TEST(SpriteTest, DefaultsAfterConstruction)
{
    Sprite s;
    EXPECT_EQ(s.scale.x, 1.0f);
    EXPECT_EQ(s.color[3], 1.0f);
    EXPECT_TRUE(s.blend);
    EXPECT_FALSE(s.hidden);
    EXPECT_FALSE(s.useTexMatrix);
    EXPECT_EQ(s.texture, nullptr);
    // No GL context here: the unit quad cannot be built yet, and the next Sprite tries again.
    EXPECT_EQ(s.displayList, 0);
    // Zero stands for "not built", which is what lets a later Sprite try again.
    EXPECT_EQ(Sprite::unitQuadList, 0);
}

TEST(SpriteTest, ContainsIsTheUnrotatedRectangleEdgesIncluded)
{
    Sprite s;
    // Half of 75 is 37.5, so the rectangle spans x from -357.5 to -282.5 and y from -297.5 to
    // -222.5. The cases step 0.1 past each edge, and z plays no part.
    s.scale = Vec3{75, 75, 75};
    s.position = Vec3{-320, -260, 0};
    struct Case {
        float x, y;
        bool inside;
    };
    const Case cases[] = {
        {-357.5f, -297.5f, true}, {-282.5f, -222.5f, true}, {-357.5f, -222.5f, true}, {-320, -260, true},
        {-357.6f, -260, false},   {-282.4f, -260, false},   {-320, -297.6f, false},   {-320, -222.4f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.contains(Vec3{c.x, c.y, 99}), c.inside) << c.x << ", " << c.y;

    s.rotation = 45;
    s.offset = Vec3{100, 100, 0};
    s.hidden = true;
    EXPECT_TRUE(s.contains(Vec3{-357.5f, -297.5f, 0})); // rotation, offset and hidden are ignored
}

TEST(SpriteTest, AnimationAccessors)
{
    Sprite s;
    s.setScale(96);
    EXPECT_EQ(s.scale.x, 96.0f);
    EXPECT_EQ(s.scale.y, 96.0f);
    EXPECT_EQ(s.scale.z, 96.0f);
    s.setRotation(-30);
    EXPECT_EQ(s.getRotation(), -30.0f);
    // Only the fourth colour component may change.
    s.setAlpha(0.6f);
    EXPECT_EQ(s.color[3], 0.6f);
    EXPECT_EQ(s.color[0], 1.0f);
}

TEST(SpriteTest, AssignmentCopiesEverything)
{
    Texture t;
    Sprite a;
    // Set directly, not through setTexture, so the cache is not involved and both sprites end up
    // sharing one pointer.
    a.texture = &t;
    a.displayList = 42;
    a.color[1] = 0.5f;
    Sprite b;
    b = a;
    EXPECT_EQ(b.texture, &t);
    EXPECT_EQ(b.displayList, 42);
    EXPECT_EQ(b.color[1], 0.5f);
    EXPECT_EQ(t.refCount, 1); // no reference counting on copy
}

} // namespace
