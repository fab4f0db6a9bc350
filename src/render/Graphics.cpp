#include "render/Graphics.h"

#include "base/Seams.h"
#include "render/ImageCheck.h"
#include "render/Sprite.h"
#include "render/Texture.h"

#define ILUT_USE_OPENGL
#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>

#include <GL/gl.h>
#include <GL/glx.h>

namespace {

bool glxContextCurrent()
{
    return glXGetCurrentContext() != nullptr;
}

} // namespace

// The seam's default asks GLX, so it is defined here, with the calls it guards.
bool (*Seams::glContextCurrent)() = glxContextCurrent;

namespace Graphics {

int buildUnitQuad()
{
    const GLuint list = glGenLists(1);
    if (list == 0)
        return 0;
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
    return static_cast<int>(list);
}

void drawSprite(const Sprite& sprite)
{
    const uint32_t t = sprite.texture ? sprite.texture->name : Texture::none;
    if (t != Sprite::boundTexture || Sprite::bindingStale) {
        if (t == Texture::none) {
            glDisable(GL_TEXTURE_2D);
        } else {
            if (Sprite::boundTexture == Texture::none || Sprite::bindingStale)
                glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, t);
        }
        Sprite::boundTexture = t;
        Sprite::bindingStale = false;
    }
    // An opaque picture at full opacity is the same blended or not, and cheaper not.
    const bool blends = sprite.blend
        && (Seams::framesAsBefore || !(sprite.texture && sprite.texture->opaque && sprite.color[3] >= 1));
    if (blends != Sprite::blendApplied) {
        if (blends) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        Sprite::blendApplied = blends;
    }
    const Vec3& position = sprite.position;
    const Vec3& offset = sprite.offset;
    const Vec3& scale = sprite.scale;
    glPushMatrix();
    glColor4fv(sprite.color);
    glTranslatef(position.x, position.y, position.z);
    glRotatef(sprite.rotation, 0, 0, 1);
    glTranslatef(offset.x, offset.y, offset.z);
    glScalef(scale.x, scale.y, scale.z);
    if (sprite.useTexMatrix) {
        glMatrixMode(GL_TEXTURE);
        glPushMatrix();
        glLoadIdentity();
        glTranslatef(sprite.texOffset[0], sprite.texOffset[1], 0);
        glScalef(sprite.texScale[0], sprite.texScale[1], 0);
    }
    glCallList(static_cast<GLuint>(sprite.displayList));
    if (sprite.useTexMatrix) {
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    glPopMatrix();
}

void beginGroup(const Vec3& translate, const float* degrees)
{
    glPushMatrix();
    glTranslatef(translate.x, translate.y, translate.z);
    if (degrees)
        glRotatef(*degrees, 0, 0, 1);
}

void endGroup()
{
    glPopMatrix();
}

bool startImageLibrary()
{
    ilInit();
    iluInit();
    ilutRenderer(ILUT_OPENGL);
    return true;
}

bool decodeAndUpload(Texture* texture, const char* path, std::string& why)
{
    // The bytes that were checked are the bytes decoded: the file is read once.
    std::string bytes;
    const ImageCheck::Kind kind = ImageCheck::inspect(path, bytes, why);
    if (kind == ImageCheck::Kind::Unusable)
        return false;

    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    const bool loaded = ilLoadL(kind == ImageCheck::Kind::Png ? IL_PNG : IL_JPG, bytes.data(),
                                static_cast<ILuint>(bytes.size())) == IL_TRUE;
    if (loaded) {
        // Keep the picture's top row first in memory and tell ILUT it is already in GL's order:
        // the unit quad puts t = 0 on its top edge, so row 0 must be the picture's top row.
        if (ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_LOWER_LEFT)
            iluFlipImage();
        ilRegisterOrigin(IL_ORIGIN_LOWER_LEFT);

        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        GLuint name = 0;
        glGenTextures(1, &name);
        texture->name = name;
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        ilutGLTexImage(0);
        const ILint format = ilGetInteger(IL_IMAGE_FORMAT);
        texture->opaque = format == IL_RGB || format == IL_BGR || format == IL_LUMINANCE;
        // The new texture is bound now; sprite drawing must not trust what it last bound.
        Sprite::bindingStale = true;
        texture->path = path;
    }
    ilDeleteImages(1, &image);
    return loaded;
}

} // namespace Graphics
