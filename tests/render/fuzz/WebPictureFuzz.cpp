// Feeds arbitrary bytes to the browser's picture check (stb_image's inflater, its own checksums)
// and, when it accepts them, to stb_image as the page decodes them. Nothing the check lets through
// may crash the decoder, read out of bounds, leak or take memory past its budget.

#include "render/ImageCheck.h"
#include "render/StbImage.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    if (ImageCheck::inspectBytes(bytes, why) == ImageCheck::Kind::Unusable)
        return 0;
    StbImage::Pixels pixels;
    StbImage::decode(bytes, pixels);
    return 0;
}
