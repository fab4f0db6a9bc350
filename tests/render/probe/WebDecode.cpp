#include "PictureDecode.h"

#include "render/StbImage.h"

// stb_image, as the browser's texture upload decodes a picture.
bool pictureDecodes(const std::string& bytes, ImageCheck::Kind, int& width, int& height)
{
    StbImage::Pixels pixels;
    if (!StbImage::decode(bytes, pixels))
        return false;
    width = pixels.width;
    height = pixels.height;
    return true;
}
