// Feeds arbitrary bytes to the picture check and, when it accepts them, to DevIL as the game
// decodes them, converting the result to RGBA as the upload does. Nothing the check lets through
// may crash the decoder, read past its palette or leak.

#include "render/ImageCheck.h"

#include <IL/il.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ilInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    const ImageCheck::Kind kind = ImageCheck::inspectBytes(bytes, why);
    if (kind == ImageCheck::Kind::Unusable)
        return 0;
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    if (ilLoadL(kind == ImageCheck::Kind::Png ? IL_PNG : IL_JPG, bytes.data(), static_cast<ILuint>(bytes.size())))
        ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE);
    ilDeleteImages(1, &image);
    return 0;
}
