#include "render/Sprite.h"

#include "base/Seams.h"
#include "render/TextureCache.h"

#include <GL/gl.h>
#include <GL/glx.h>

namespace {

bool glxContextCurrent()
{
    return glXGetCurrentContext() != nullptr;
}

} // namespace

// The seam's default asks GLX, so it is defined here, with the first code that asks it.
bool (*Seams::glContextCurrent)() = glxContextCurrent;

int Sprite::unitQuadList = 0;
uint32_t Sprite::boundTexture = Texture::none;
bool Sprite::blendApplied = false;
bool Sprite::bindingStale = false;

namespace {

void buildUnitQuad()
{
    // Without a current context there is nothing to build into; the next construction tries again.
    if (!Seams::glContextCurrent())
        return;
    const GLuint list = glGenLists(1);
    if (list == 0)
        return;
    glNewList(list, GL_COMPILE);
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    // t = 0 on the top edge: row 0 of every picture is its top row.
    glTexCoord2f(0, 1);
    glVertex3f(-0.5f, -0.5f, 0);
    glTexCoord2f(1, 1);
    glVertex3f(0.5f, -0.5f, 0);
    glTexCoord2f(1, 0);
    glVertex3f(0.5f, 0.5f, 0);
    glTexCoord2f(0, 0);
    glVertex3f(-0.5f, 0.5f, 0);
    glEnd();
    glEndList();
    Sprite::unitQuadList = static_cast<int>(list);
}

} // namespace

Sprite::Sprite()
{
    if (unitQuadList == 0)
        buildUnitQuad();
    displayList = unitQuadList;
}

Sprite::~Sprite()
{
    if (texture)
        texture->release();
}

void Sprite::draw()
{
    // Without the unit quad (built while no GL context was current) nothing would show: no GL call.
    if (hidden || displayList == 0)
        return;
    const uint32_t t = texture ? texture->name : Texture::none;
    if (t != boundTexture || bindingStale) {
        if (t == Texture::none) {
            glDisable(GL_TEXTURE_2D);
        } else {
            if (boundTexture == Texture::none || bindingStale)
                glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, t);
        }
        boundTexture = t;
        bindingStale = false;
    }
    if (blend != blendApplied) {
        if (blend) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        blendApplied = blend;
    }
    glPushMatrix();
    glColor4fv(color);
    glTranslatef(position.x, position.y, position.z);
    glRotatef(rotation, 0, 0, 1);
    glTranslatef(offset.x, offset.y, offset.z);
    glScalef(scale.x, scale.y, scale.z);
    if (useTexMatrix) {
        glMatrixMode(GL_TEXTURE);
        glPushMatrix();
        glLoadIdentity();
        glTranslatef(texOffset[0], texOffset[1], 0);
        glScalef(texScale[0], texScale[1], 0);
    }
    glCallList(static_cast<GLuint>(displayList));
    if (useTexMatrix) {
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    glPopMatrix();
}

bool Sprite::contains(const Vec3& p) const
{
    const float halfWidth = 0.5f * scale.x;
    const float halfHeight = 0.5f * scale.y;
    return position.x - halfWidth <= p.x && p.x <= position.x + halfWidth
        && position.y - halfHeight <= p.y && p.y <= position.y + halfHeight;
}

int Sprite::setTexture(const char* path)
{
    if (texture)
        texture->release();
    texture = TextureCache::get(path);
    return static_cast<int>(texture->name);
}
