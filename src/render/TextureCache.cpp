#include "render/TextureCache.h"

#include "base/Seams.h"
#include "render/ImageCheck.h"
#include "render/Sprite.h"

#define ILUT_USE_OPENGL
#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>

#include <GL/gl.h>

#include <cstdio>
#include <string>

bool TextureCache::imageLibraryReady = false;

std::map<std::string, Texture*>& TextureCache::entries()
{
    // Built on first use; the screens' globals touch it right after themselves, so it is freed
    // before them at exit. The records it points to are never freed.
    static std::map<std::string, Texture*> map;
    return map;
}

namespace {

// Every record is made here and kept for the whole run, so the leak checkers excuse this one
// function and nothing else the cache does.
[[gnu::noinline]] Texture* newKeptRecord()
{
    return new Texture;
}

} // namespace

Texture* TextureCache::get(const char* path)
{
    auto& map = entries();
    auto found = map.find(path);
    if (found != map.end()) {
        ++found->second->refCount;
        return found->second;
    }
    Texture* texture = newKeptRecord();
    if (!Seams::noWindowRecordsOnly)
        load(texture, path);
    map.emplace(path, texture);
    return texture;
}

namespace {

// why: a reason worth adding to the error line, if any.
bool decodeAndUpload(Texture* texture, const char* path, std::string& why)
{
    // Without a context there is nowhere to upload to, and ILUT would read a null extension string.
    if (!Seams::glContextCurrent())
        return false;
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
        // The new texture is bound now; sprite drawing must not trust what it last bound.
        Sprite::bindingStale = true;
        texture->path = path;
    }
    ilDeleteImages(1, &image);
    return loaded;
}

} // namespace

bool TextureCache::startImageLibrary()
{
    if (!imageLibraryReady && Seams::glContextCurrent()) {
        ilInit();
        iluInit();
        ilutRenderer(ILUT_OPENGL);
        imageLibraryReady = true;
    }
    return imageLibraryReady;
}

uint32_t TextureCache::load(Texture* texture, const char* path)
{
    startImageLibrary();
    std::string why;
    if (decodeAndUpload(texture, path, why))
        std::printf("Loaded texture %s\n", path);
    else if (why.empty())
        std::printf("Couldn't load texture %s\n", path);
    else
        std::printf("Couldn't load texture %s (%s)\n", path, why.c_str());
    std::fflush(stdout);
    return texture->name;
}
