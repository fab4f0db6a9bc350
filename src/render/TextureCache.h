#pragma once

#include "render/Texture.h"

#include <map>
#include <string>

// Every picture is decoded and uploaded once: the first request for a path loads it, every later
// request returns the same record, loaded or not. Loads need a current GL context.
class TextureCache {
public:
    // The record for the path; never null. A failed load is reported once and kept. With
    // Seams::noWindowRecordsOnly set, the record is made but nothing is loaded.
    static Texture* get(const char* path);

    // Decodes the file into the record's GL texture and prints the one load line.
    // Returns the record's name (Texture::none on failure).
    static uint32_t load(Texture* texture, const char* path);

    // The one ordered map from path to record. The records themselves are never freed.
    static std::map<std::string, Texture*>& entries();

    // True once DevIL has been initialised (on the first load, not at program start).
    static bool imageLibraryReady;
    // Initialises DevIL and ILUT once, which needs a current GL context; true when ready.
    static bool startImageLibrary();
};
