/*
 * Checks that sprites, blocks and shapes can be built and drawn without a GL context and without
 * touching GL. The GL functions defined here take the place of the library's and report to
 * counted, which keeps the number of calls and the name of the first. One test searches the
 * drawing sources for GL names not covered here; the other draws and expects a count of zero,
 * which means something only while the first test holds.
 */
#include "puzzle/Matter.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/Shape.h"
#include "render/Sprite.h"
#include "render/TextureCache.h"

#include "common/ScratchDir.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

// This program has no window, so no GL context is ever current. Every GL entry point the drawing
// code names is replaced here by one that counts the call and does nothing.
namespace {
int glCalls = 0;
// Written only when the count is zero, so setting glCalls back to 0 is enough for the next call to
// replace the old name.
std::string firstCall;
void counted(const char* name)
{
    if (glCalls++ == 0)
        firstCall = name;
}
} // namespace

// C linkage gives each function the plain name the drawing code links against. result() is a zero
// for GLuint and is also valid for void, so one macro serves both.
#define COUNTED(result, name, parameters) \
    extern "C" result name parameters     \
    {                                     \
        counted(#name);                   \
        return result();                  \
    }
// The parameter types must agree with GL/gl.h, which declares the same functions. glGenTextures
// leaves the caller's array unwritten.
COUNTED(void, glBegin, (GLenum))
COUNTED(void, glBindTexture, (GLenum, GLuint))
COUNTED(void, glBlendFunc, (GLenum, GLenum))
COUNTED(void, glCallList, (GLuint))
COUNTED(void, glColor4fv, (const GLfloat*))
COUNTED(void, glDisable, (GLenum))
COUNTED(void, glEnable, (GLenum))
COUNTED(void, glEnd, ())
COUNTED(void, glEndList, ())
COUNTED(GLuint, glGenLists, (GLsizei))
COUNTED(void, glGenTextures, (GLsizei, GLuint*))
COUNTED(void, glLoadIdentity, ())
COUNTED(void, glMatrixMode, (GLenum))
COUNTED(void, glNewList, (GLuint, GLenum))
COUNTED(void, glNormal3f, (GLfloat, GLfloat, GLfloat))
COUNTED(void, glPixelStorei, (GLenum, GLint))
COUNTED(void, glPopMatrix, ())
COUNTED(void, glPushMatrix, ())
COUNTED(void, glRotatef, (GLfloat, GLfloat, GLfloat, GLfloat))
COUNTED(void, glScalef, (GLfloat, GLfloat, GLfloat))
COUNTED(void, glTexCoord2f, (GLfloat, GLfloat))
COUNTED(void, glTexParameteri, (GLenum, GLenum, GLint))
COUNTED(void, glTranslatef, (GLfloat, GLfloat, GLfloat))
COUNTED(void, glVertex3f, (GLfloat, GLfloat, GLfloat))
#undef COUNTED

namespace {

// Kept in step with the COUNTED lines by hand: a name listed only here would pass the source
// search without being counted.
const std::set<std::string> countedCalls = {
    "glBegin",        "glBindTexture", "glBlendFunc", "glCallList",  "glColor4fv",      "glDisable",
    "glEnable",       "glEnd",         "glEndList",   "glGenLists",  "glGenTextures",   "glLoadIdentity",
    "glMatrixMode",   "glNewList",     "glNormal3f",  "glPixelStorei", "glPopMatrix",   "glPushMatrix",
    "glRotatef",      "glScalef",      "glTexCoord2f", "glTexParameteri", "glTranslatef", "glVertex3f"};

// The character before the name may not be a letter, digit, underscore or colon, so qualified
// names such as A::glEnd( are passed over. The class after "gl" leaves out X, so glX window-system
// calls do not match. Group 2 holds the bare name.
TEST(NoContextTest, EveryGlCallOfTheDrawingCodeIsCounted)
{
    // So that a call added to the drawing code cannot slip past the test below.
    const std::regex call(R"((^|[^\w:])(gl[A-WYZ]\w*)\s*\()");
    for (const char* file : {"Sprite.cpp", "SpriteGroup.cpp", "TextureCache.cpp"}) {
        const std::string text = GameSession::readFile(std::string(ORVANDEL_SOURCE_DIR) + "/src/render/" + file);
        ASSERT_FALSE(text.empty()) << file;
        for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
            EXPECT_EQ(countedCalls.count((*it)[2]), 1u) << file << " calls " << (*it)[2] << ", which is not counted here";
    }
}

TEST(NoContextTest, BuildingAndDrawingMakeNoGlCall)
{
    // Calls made before this point must not count against the drawing below.
    glCalls = 0;
    testing::internal::CaptureStdout();
    Sprite plain;
    Sprite tiled;
    tiled.setTexture(ORVANDEL_SOURCE_DIR "/tests/render/fixtures/quadrants.png");
    // tiled differs from plain in texture, texture matrix and blending, so both settings of each
    // are drawn.
    tiled.useTexMatrix = true;
    tiled.blend = false;
    plain.draw();
    tiled.draw();
    MatterGrid block(10, 4, 40, Vec3{0, -150, 0});
    block.draw();
    // Two opposite slots are filled and two left empty, so drawing meets both kinds.
    Shape piece(2, 2, 40, 90, false);
    piece.setCell(new Matter, 0, 0);
    piece.setCell(new Matter, 1, 1);
    piece.draw();
    Shape stencil(2, 2, 40, 0, true);
    stencil.draw();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(glCalls, 0) << "first: " << firstCall;
    // The counted glGenLists would also return 0, so it is the call count above that proves no
    // list was asked for.
    EXPECT_EQ(plain.displayList, 0);
    // The cache still answers: with nowhere to upload to, the picture is reported as not loaded.
    EXPECT_NE(out.find("Couldn't load texture " ORVANDEL_SOURCE_DIR "/tests/render/fixtures/quadrants.png"),
              std::string::npos)
        << out;
}

} // namespace
