#include "LevelChecker.h"
#include "render/TextureCache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int usage()
{
    std::printf("usage: orvandel-levels check FILE\n"
                "       orvandel-levels solve FILE LEVEL\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // No window here: texture records are made and shared, nothing is decoded or printed.
    TextureCache::decoding = false;
    LevelChecker checker(stdout);
    if (argc == 3 && std::strcmp(argv[1], "check") == 0)
        return checker.check(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "solve") == 0) {
        char* rest = nullptr;
        const long level = std::strtol(argv[3], &rest, 10);
        if (rest == argv[3] || *rest != '\0' || level < 1 || level > 100000)
            return usage();
        return checker.solve(argv[2], static_cast<int>(level));
    }
    return usage();
}
