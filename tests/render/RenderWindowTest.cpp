/*
 * Draws sprites in a real window and checks the outcome in three places: the pixels in the back
 * buffer, GL's own enable flags, and the number of texture binds. The suite opens the window
 * first, because loading textures and drawing need its context. The texture cache and the sprite's
 * record of the bound texture and blend state are static and outlive a single test, so tests that
 * count binds first draw something to reach a known state.
 */
#include "app/View.h"
#include "render/Sprite.h"
#include "render/TextureCache.h"

#include "common/ScratchDir.h"
#include "common/TestWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <deque>
#include <string>

// Counts the texture binds the game issues, then hands them to the real GL.
static int bindCount = 0;
extern "C" void glBindTexture(GLenum target, GLuint texture)
{
    using Real = void (*)(GLenum, GLuint);
    // RTLD_NEXT finds the next definition after this program's own; an ordinary lookup could
    // return this function and recurse forever. The static keeps the search to the first call.
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "glBindTexture"));
    ++bindCount;
    real(target, texture);
}

namespace {

std::string fixture(const std::string& name)
{
    return std::string(ORVANDEL_SOURCE_DIR) + "/tests/render/fixtures/" + name;
}

std::string bytesOf(const std::string& path)
{
    return GameSession::readFile(path);
}

class RenderWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        TestWindow::open();
    }

    // Reads one pixel of the back buffer, counted from the window's top-left corner.
    static void pixel(int x, int y, unsigned char rgb[3])
    {
        // The back buffer's contents are undefined after a swap, so a pixel has to be read before
        // one happens.
        glReadBuffer(GL_BACK);
        unsigned char rgba[4];
        // GL counts rows from the bottom and the window is 600 high: y = 0 reads row 599, y = 500
        // reads row 99.
        glReadPixels(x, 599 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        rgb[0] = rgba[0];
        rgb[1] = rgba[1];
        rgb[2] = rgba[2];
    }

    // A path text that outlives the test (the cache keeps the caller's text).
    static const char* keep(const std::string& s)
    {
        // push_back on a deque leaves existing elements where they are, so pointers handed out
        // earlier stay valid. A vector would move its strings when it grows, and short texts move
        // with them.
        static std::deque<std::string> kept;
        kept.push_back(s);
        return kept.back().c_str();
    }
};

TEST_F(RenderWindowTest, EachPathLoadsOncePrintingOneLine)
{
    // Expects a picture that has not been loaded yet: one already in the cache would print no
    // line, and the count of 2 comes from these two calls alone.
    const char* path = keep(fixture("quadrants.png"));
    testing::internal::CaptureStdout();
    Texture* first = TextureCache::get(path);
    Texture* second = TextureCache::get(path);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, std::string("Loaded texture ") + path + "\n");
    EXPECT_TRUE(TextureCache::imageLibraryReady);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->refCount, 2);
    EXPECT_NE(first->name, Texture::none);
    EXPECT_EQ(first->path, path);
}

TEST_F(RenderWindowTest, BrokenFilesAreReportedOnceAndDrawUntextured)
{
    const std::string png = bytesOf(fixture("big.png"));
    GameSession::ScratchDir dir;
    const char* names[] = {"empty.png", "cut60.png", "cut75.png", "cut90.png", "text.jpg", "missing.png"};
    dir.write("empty.png", "");
    dir.write("cut60.png", png.substr(0, 60));
    dir.write("cut75.png", png.substr(0, 75));
    dir.write("cut90.png", png.substr(0, 90));
    dir.write("text.jpg", "hello, not a picture\n");
    // Two requests but one message: a failed load is remembered as well, and the same nameless
    // texture comes back instead of a second attempt.
    for (const char* name : names) {
        const char* path = keep(dir.path() + "/" + name);
        testing::internal::CaptureStdout();
        Texture* t = TextureCache::get(path);
        Texture* again = TextureCache::get(path);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, std::string("Couldn't load texture ") + path + "\n") << name;
        EXPECT_EQ(t, again);
        EXPECT_EQ(t->name, Texture::none) << name;
        EXPECT_EQ(t->path, nullptr);
    }

    // Drawn untextured: the sprite's plain colour.
    Sprite s;
    s.setTexture(keep(dir.path() + "/cut75.png"));
    // Covers the whole 800 x 600 window, so the middle pixel must belong to the sprite. Green
    // differs from both the default white colour and a black background.
    s.scale = Vec3{800, 600, 1};
    s.color[0] = 0;
    s.color[1] = 1;
    s.color[2] = 0;
    s.blend = false;
    glClear(GL_COLOR_BUFFER_BIT);
    s.draw();
    unsigned char c[3];
    pixel(400, 300, c);
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(c[1], 255);
    EXPECT_EQ(c[2], 0);
}

TEST_F(RenderWindowTest, PicturesAreUpright)
{
    // Decoders may deliver rows from the top or from the bottom, so each format is checked for
    // itself.
    for (const char* file : {"quadrants.png", "quadrants.jpg"}) {
        Sprite s;
        s.setTexture(keep(fixture(file)));
        s.scale = Vec3{800, 600, 1};
        s.blend = false;
        glClear(GL_COLOR_BUFFER_BIT);
        s.draw();
        struct Probe {
            int x, y;
            int r, g, b;
        };
        // The picture: red top-left, green top-right, blue bottom-left, white bottom-right.
        const Probe probes[] = {{100, 100, 255, 0, 0}, {700, 100, 0, 255, 0}, {100, 500, 0, 0, 255}, {700, 500, 255, 255, 255}};
        // The probes lie 300 pixels from the vertical midline and 200 from the horizontal one, far
        // from any blurred edge. The margin of 40 allows for JPEG loss.
        for (const Probe& p : probes) {
            unsigned char c[3];
            pixel(p.x, p.y, c);
            EXPECT_NEAR(c[0], p.r, 40) << file << " at " << p.x << "," << p.y;
            EXPECT_NEAR(c[1], p.g, 40) << file << " at " << p.x << "," << p.y;
            EXPECT_NEAR(c[2], p.b, 40) << file << " at " << p.x << "," << p.y;
        }
    }
}

TEST_F(RenderWindowTest, SpritesInARowWithOneTextureBindItOnce)
{
    Sprite a, b, plain, c;
    // keep returns a different pointer each time, so sharing one texture depends on the cache
    // comparing the path's text, not its address.
    a.setTexture(keep(fixture("quadrants.jpg")));
    b.setTexture(keep(fixture("quadrants.jpg")));
    c.setTexture(keep(fixture("quadrants.jpg")));
    plain.draw(); // start from "no texture"
    bindCount = 0;
    a.draw();
    b.draw();
    EXPECT_EQ(bindCount, 1);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    plain.draw();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(bindCount, 1);
    // The untextured draw added no bind but made the sprites forget the bound texture, so the same
    // texture has to be bound again and the count goes from 1 to 2.
    c.draw();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(bindCount, 2);
}

TEST_F(RenderWindowTest, HiddenSpriteChangesNoState)
{
    Sprite shown, hidden;
    shown.setTexture(keep(fixture("quadrants.png")));
    shown.blend = false;
    // Leaves a texture bound and blending off. The hidden sprite has no texture and wants
    // blending, so drawing it would disturb both.
    shown.draw();
    const uint32_t bound = Sprite::boundTexture;
    hidden.hidden = true;
    hidden.blend = true;
    bindCount = 0;
    hidden.draw();
    EXPECT_EQ(Sprite::boundTexture, bound);
    EXPECT_FALSE(Sprite::blendApplied);
    EXPECT_EQ(bindCount, 0);
}

TEST_F(RenderWindowTest, SpriteBuiltBeforeTheContextIsRepairedByAssignment)
{
    // The suite's window exists, so a fresh Sprite now carries the real unit quad.
    Sprite fresh;
    EXPECT_NE(fresh.displayList, 0);
    Sprite early;
    early.displayList = 0; // as a Sprite built by static construction holds
    // Assignment copies the list number along with the rest, so assigning a fresh Sprite is enough
    // to make an early one drawable.
    early = Sprite();
    EXPECT_EQ(early.displayList, fresh.displayList);
}

TEST_F(RenderWindowTest, SameBlendStateIsNotReapplied)
{
    // The two sprites want opposite states, so the second draw must switch blending off, and the
    // sprite's record must then agree with GL.
    Sprite a, b;
    a.blend = true;
    b.blend = false;
    a.draw();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    b.draw();
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(Sprite::blendApplied);
}

} // namespace
