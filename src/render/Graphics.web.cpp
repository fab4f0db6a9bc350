#include "render/Graphics.h"

#include "base/Seams.h"
#include "render/ImageCheck.h"
#include "render/Sprite.h"
#include "render/StbImage.h"
#include "render/Texture.h"

#include <emscripten/html5.h>

#include <GL/gl.h>

// The GL calls over emscripten's emulation of the fixed-function pipeline on WebGL, which has no
// display lists: the unit quad is drawn as it stands, every time. Pictures are decoded by
// stb_image, after the same check the desktop makes, and uploaded as they came.
namespace {

bool webglContextCurrent()
{
    return emscripten_webgl_get_current_context() != 0;
}

// Names the quad that drawSprite draws itself; any name but 0 says it can be drawn.
constexpr int unitQuad = 1;

} // namespace

bool (*Seams::glContextCurrent)() = webglContextCurrent;

namespace Graphics {

int buildUnitQuad()
{
    // The emulation starts the texture matrix at all zeros rather than the identity, which would
    // sample every picture at one corner; the unit quad is set up once the context is there.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    return unitQuad;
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
    glBegin(GL_QUADS);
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
    return true;
}

bool decodeAndUpload(Texture* texture, const char* path, std::string& why)
{
    std::string bytes;
    if (ImageCheck::inspect(path, bytes, why) == ImageCheck::Kind::Unusable)
        return false;
    StbImage::Pixels picture;
    if (!StbImage::decode(bytes, picture))
        return false;
    static const GLenum formats[5] = {0, GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLuint name = 0;
    glGenTextures(1, &name);
    texture->name = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // WebGL has no GL_CLAMP, and on WebGL 1 draws a picture whose sides are not powers of two black
    // without clamping to its edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const GLenum format = formats[picture.channels];
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), picture.width, picture.height, 0, format,
                 GL_UNSIGNED_BYTE, picture.bytes.data());
    texture->opaque = picture.channels == 1 || picture.channels == 3;
    Sprite::bindingStale = true;
    texture->path = path;
    return true;
}

} // namespace Graphics
