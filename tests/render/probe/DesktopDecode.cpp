/*
 * Loads the bytes into a throwaway DevIL image to learn whether they decode and at what size.
 */
#include "PictureDecode.h"

#include <IL/il.h>

// DevIL, as the desktop's texture upload decodes a picture.
bool pictureDecodes(const std::string& bytes, ImageCheck::Kind kind, int& width, int& height)
{
    // The comma expression runs ilInit once, on the first call, before other DevIL calls.
    static const bool started = (ilInit(), true);
    (void)started;
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    const bool loaded = ilLoadL(kind == ImageCheck::Kind::Png ? IL_PNG : IL_JPG, bytes.data(),
                                static_cast<ILuint>(bytes.size())) == IL_TRUE;
    // Read before the bound image is deleted; written even when loading failed, so use them only
    // on true.
    width = ilGetInteger(IL_IMAGE_WIDTH);
    height = ilGetInteger(IL_IMAGE_HEIGHT);
    ilDeleteImages(1, &image);
    return loaded;
}
