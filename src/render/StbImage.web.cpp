#include "render/StbImage.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// What stb_image may still allocate for the picture it is decoding, held at once. Each block
// carries its size in front, so a free gives it back.
size_t budgetLeft = SIZE_MAX;
constexpr size_t header = 16; // keeps the blocks as aligned as malloc's

void* budgetedMalloc(size_t size)
{
    if (size > budgetLeft || size > SIZE_MAX - header)
        return nullptr;
    unsigned char* block = static_cast<unsigned char*>(std::malloc(size + header));
    if (!block)
        return nullptr;
    std::memcpy(block, &size, sizeof size);
    budgetLeft -= size;
    return block + header;
}

void budgetedFree(void* p)
{
    if (!p)
        return;
    unsigned char* block = static_cast<unsigned char*>(p) - header;
    size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    budgetLeft += size;
    std::free(block);
}

void* budgetedRealloc(void* p, size_t size)
{
    if (!p)
        return budgetedMalloc(size);
    size_t old = 0;
    std::memcpy(&old, static_cast<unsigned char*>(p) - header, sizeof old);
    void* moved = budgetedMalloc(size);
    if (!moved)
        return nullptr; // stb frees the old block itself
    std::memcpy(moved, p, old < size ? old : size);
    budgetedFree(p);
    return moved;
}

} // namespace

#define STBI_MALLOC(size) budgetedMalloc(size)
#define STBI_REALLOC(p, size) budgetedRealloc(p, size)
#define STBI_FREE(p) budgetedFree(p)
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace StbImage {

bool decode(const std::string& file, Pixels& out)
{
    out = Pixels{};
    const stbi_uc* bytes = reinterpret_cast<const stbi_uc*>(file.data());
    if (file.size() > static_cast<size_t>(INT_MAX))
        return false;
    const int length = static_cast<int>(file.size());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels) || width < 1 || height < 1)
        return false;
    // The file, the inflated rows of a 16-bit picture, its pixels and their 8-bit copy, or a JPEG's
    // coefficients for every component, with room to spare.
    budgetLeft = file.size() + 16 * static_cast<size_t>(width) * static_cast<size_t>(height) + (1 << 20);
    stbi_uc* pixels = stbi_load_from_memory(bytes, length, &width, &height, &channels, 0);
    if (pixels) {
        out.width = width;
        out.height = height;
        out.channels = channels;
        out.bytes.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels));
        stbi_image_free(pixels);
    }
    budgetLeft = SIZE_MAX;
    return pixels != nullptr;
}

Inflated inflate(const unsigned char* in, size_t inSize, unsigned char* out, size_t outSize)
{
    Inflated result;
    if (inSize > static_cast<size_t>(INT_MAX) || outSize > static_cast<size_t>(INT_MAX))
        return result;
    // stb_image's own state for one stream, as its buffer-to-buffer call keeps it, read afterwards
    // for how far the stream got.
    stbi__zbuf z;
    std::memset(&z, 0, sizeof z);
    z.zbuffer = const_cast<stbi_uc*>(in);
    z.zbuffer_end = z.zbuffer + inSize;
    result.finished = stbi__do_zlib(&z, reinterpret_cast<char*>(out), static_cast<int>(outSize), 0, 1) != 0;
    result.produced = z.zout && z.zout_start ? static_cast<size_t>(z.zout - z.zout_start) : 0;
    if (result.finished) {
        // The bits read ahead and not used are whole bytes past the end, but for the last byte's padding.
        const size_t read = static_cast<size_t>(z.zbuffer - in);
        const size_t ahead = static_cast<size_t>(z.num_bits) / 8;
        result.end = read > ahead ? read - ahead : 0;
    }
    return result;
}

} // namespace StbImage
