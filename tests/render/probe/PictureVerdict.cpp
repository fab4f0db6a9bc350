// picture_verdict FILE...: for each file, the line the game prints when it loads it as a texture,
// and the decoded picture's size. Built twice, over the desktop's picture check and DevIL and over
// the browser's check and stb_image, so that a test can hold the two to the same lines.

#include "PictureDecode.h"

#include "render/ImageCheck.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        std::string bytes, why;
        const ImageCheck::Kind kind = ImageCheck::inspect(argv[i], bytes, why);
        int width = 0, height = 0;
        const bool loaded = kind != ImageCheck::Kind::Unusable && pictureDecodes(bytes, kind, width, height);
        if (loaded)
            std::printf("Loaded texture %s (%d x %d)\n", argv[i], width, height);
        else if (why.empty())
            std::printf("Couldn't load texture %s\n", argv[i]);
        else
            std::printf("Couldn't load texture %s (%s)\n", argv[i], why.c_str());
    }
    return 0;
}
