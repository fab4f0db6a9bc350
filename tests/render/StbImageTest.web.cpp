#include "render/StbImage.h"

#include "common/ScratchDir.h"
#include "render/support/PngBytes.h"

#include <gtest/gtest.h>

#include <IL/il.h>

#include <dirent.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// The browser decodes the game's pictures with stb_image, the desktop with DevIL: the same pixels,
// top row first, but for the JPEG decoders' rounding.
namespace {

const std::string pictures = ORVANDEL_SOURCE_DIR "/data/img";

// DevIL's decoding, top row first, in the channels stb_image gave.
std::vector<unsigned char> devilPixels(const std::string& bytes, bool png, int channels, int& width, int& height)
{
    static const bool started = (ilInit(), true);
    (void)started;
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    std::vector<unsigned char> out;
    const ILenum format = channels == 1 ? IL_LUMINANCE : channels == 2 ? IL_LUMINANCE_ALPHA : channels == 3 ? IL_RGB : IL_RGBA;
    if (ilLoadL(png ? IL_PNG : IL_JPG, bytes.data(), static_cast<ILuint>(bytes.size())) &&
        ilConvertImage(format, IL_UNSIGNED_BYTE)) {
        width = ilGetInteger(IL_IMAGE_WIDTH);
        height = ilGetInteger(IL_IMAGE_HEIGHT);
        const bool bottomUp = ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_LOWER_LEFT;
        const unsigned char* data = ilGetData();
        const size_t row = static_cast<size_t>(width) * channels;
        for (int y = 0; y < height; ++y) {
            const unsigned char* from = data + row * static_cast<size_t>(bottomUp ? height - 1 - y : y);
            out.insert(out.end(), from, from + row);
        }
    }
    ilDeleteImages(1, &image);
    return out;
}

TEST(StbImageTest, TheGamesPicturesDecodeAsDevilDecodesThem)
{
    DIR* dir = opendir(pictures.c_str());
    ASSERT_NE(dir, nullptr);
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.')
            names.push_back(entry->d_name);
    closedir(dir);
    ASSERT_GE(names.size(), 20u);
    for (const std::string& name : names) {
        const std::string bytes = GameSession::readFile(pictures + "/" + name);
        const bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
        StbImage::Pixels decoded;
        ASSERT_TRUE(StbImage::decode(bytes, decoded)) << name;
        int width = 0, height = 0;
        const std::vector<unsigned char> expected = devilPixels(bytes, png, decoded.channels, width, height);
        ASSERT_EQ(decoded.width, width) << name;
        ASSERT_EQ(decoded.height, height) << name;
        ASSERT_EQ(decoded.bytes.size(), expected.size()) << name;
        double total = 0;
        int most = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            const int d = std::abs(int(decoded.bytes[i]) - int(expected[i]));
            total += d;
            most = std::max(most, d);
        }
        if (png) {
            EXPECT_EQ(most, 0) << name;
        } else {
            // Two JPEG decoders round their transforms and upsample colour each their own way.
            EXPECT_LT(total / expected.size(), 1.5) << name;
            EXPECT_LE(most, 48) << name;
        }
    }
}

// A 16 x 16 grey picture whose pixel data holds its rows and `more` bytes after them.
std::string longStreamPng(size_t more)
{
    return pngbytes::png(16, 16, 8, 0, "", std::string(16 * 17 + more, '\0'));
}

// What stb_image may allocate for a picture follows from its size: one whose pixel data inflates
// far past its rows is not decoded, where stb_image alone would grow its buffer to hold it all.
TEST(StbImageTest, APictureThatInflatesPastItsBudgetIsNotDecoded)
{
    StbImage::Pixels decoded;
    EXPECT_TRUE(StbImage::decode(longStreamPng(1000), decoded));
    EXPECT_EQ(decoded.width, 16);
    EXPECT_FALSE(StbImage::decode(longStreamPng(16 << 20), decoded));
    EXPECT_TRUE(decoded.bytes.empty());
    const std::string good = GameSession::readFile(pictures + "/piece.png");
    EXPECT_FALSE(StbImage::decode(good.substr(0, 100), decoded));
    EXPECT_FALSE(StbImage::decode("not a picture", decoded));
}

} // namespace
