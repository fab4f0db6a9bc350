#include "render/TextureCache.h"

#include "base/Seams.h"
#include "render/Graphics.h"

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

bool TextureCache::startImageLibrary()
{
    if (!imageLibraryReady && Seams::glContextCurrent())
        imageLibraryReady = Graphics::startImageLibrary();
    return imageLibraryReady;
}

uint32_t TextureCache::load(Texture* texture, const char* path)
{
    startImageLibrary();
    std::string why;
    // Without a context there is nowhere to upload to, and ILUT would read a null extension string.
    if (Seams::glContextCurrent() && Graphics::decodeAndUpload(texture, path, why))
        std::printf("Loaded texture %s\n", path);
    else if (why.empty())
        std::printf("Couldn't load texture %s\n", path);
    else
        std::printf("Couldn't load texture %s (%s)\n", path, why.c_str());
    std::fflush(stdout);
    return texture->name;
}
