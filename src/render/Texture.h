#pragma once

#include <cstdint>

// One picture as a GL texture. Created by the TextureCache on the first request for a path and
// never freed: holders keep plain pointers to it.
struct Texture {
    static constexpr uint32_t none = 0xFFFFFFFFu;

    // GL texture name; `none` until a load succeeds, and for good if it fails.
    uint32_t name = none;
    // The picture has no alpha channel: drawn at full opacity it covers what lies beneath, and
    // blending would change nothing.
    bool opaque = false;
    // 1 at creation, +1 for every later request that returns this record. Nothing acts on it.
    int refCount = 1;
    // The caller's path text (not a copy; the game passes literals). Null while the load has failed.
    const char* path = nullptr;

    // A holder gives back its reference. Textures live for the whole run, so this does nothing.
    void release() {}
};
