#include "LevelSlice.h"
#include "render/TextureCache.h"

#include <cstdio>
#include <string>

// The launcher's helper: level-slice FILE N OUT writes levels N.. of FILE to OUT. Every argument
// is taken as it is; an error is one line on standard error, in the launcher's name.
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: level-slice FILE N OUT\n");
        return 2;
    }
    // No window here: the levels are built without decoding any picture.
    TextureCache::noWindowRecordsOnly = true;
    std::string error;
    const int status = LevelSlice(argv[1]).write(argv[2], argv[3], error);
    if (status != 0)
        std::fprintf(stderr, "orvandel: %s\n", error.c_str());
    return status;
}
