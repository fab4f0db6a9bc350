#include "render/Graphics.h"

#include "base/Seams.h"

// Graphics for the programs that never open a window: there is never a GL context, so the
// sprites build no unit quad and draw nothing, and the texture cache decodes nothing. Linked in
// place of Graphics.cpp, it keeps GL, GLUT and DevIL out of those programs.
namespace {

bool noContext()
{
    return false;
}

} // namespace

bool (*Seams::glContextCurrent)() = noContext;

namespace Graphics {

int buildUnitQuad()
{
    return 0;
}

void drawSprite(const Sprite&) {}

void beginGroup(const Vec3&, const float*) {}

void endGroup() {}

bool startImageLibrary()
{
    return false;
}

bool decodeAndUpload(Texture*, const char*, std::string&)
{
    return false;
}

} // namespace Graphics
