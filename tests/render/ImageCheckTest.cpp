#include "render/ImageCheck.h"

#include "common/ScratchDir.h"

#include <gtest/gtest.h>


namespace {

using ImageCheck::Kind;

std::string fixture(const std::string& name)
{
    return std::string(ORVANDEL_SOURCE_DIR) + "/tests/render/fixtures/" + name;
}

std::string bytesOf(const std::string& path)
{
    return GameSession::readFile(path);
}

TEST(ImageCheckTest, WholeFilesPassByContentNotName)
{
    EXPECT_EQ(ImageCheck::inspect(fixture("quadrants.png")), Kind::Png);
    EXPECT_EQ(ImageCheck::inspect(fixture("quadrants.jpg")), Kind::Jpeg);
    EXPECT_EQ(ImageCheck::inspect(fixture("big.png")), Kind::Png);
    GameSession::ScratchDir dir;
    dir.write("png-named.jpg", bytesOf(fixture("quadrants.png")));
    EXPECT_EQ(ImageCheck::inspect(dir.path() + "/png-named.jpg"), Kind::Png);
}

TEST(ImageCheckTest, BrokenFilesAreRefusedBeforeDecoding)
{
    const std::string png = bytesOf(fixture("big.png"));
    const std::string jpg = bytesOf(fixture("quadrants.jpg"));
    ASSERT_GT(png.size(), 200u);
    GameSession::ScratchDir dir;
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty.png", ""},
        {"signature-only.png", png.substr(0, 8)},
        {"header-only.png", png.substr(0, 33)},
        {"cut60.png", png.substr(0, 60)},
        {"cut75.png", png.substr(0, 75)},
        {"cut90.png", png.substr(0, 90)},
        {"cut100.png", png.substr(0, 100)},
        {"no-end.png", png.substr(0, png.size() - 12)},
        {"last-byte-missing.png", png.substr(0, png.size() - 1)},
        {"text.jpg", "this is not a picture\n"},
        {"half.jpg", jpg.substr(0, jpg.size() / 2)},
        {"soi-only.jpg", jpg.substr(0, 4)},
    };
    for (const Case& c : cases) {
        dir.write(c.name, c.bytes);
        EXPECT_EQ(ImageCheck::inspect(dir.path() + "/" + c.name), Kind::Unusable) << c.name;
    }
    EXPECT_EQ(ImageCheck::inspect(dir.path() + "/missing.png"), Kind::Unusable);
    EXPECT_EQ(ImageCheck::inspect(dir.path()), Kind::Unusable); // a folder
}

TEST(ImageCheckTest, AbsurdDimensionsAreRefused)
{
    std::string png = bytesOf(fixture("quadrants.png"));
    // IHDR width lives at bytes 16..19.
    png[16] = 0x7F;
    GameSession::ScratchDir dir;
    dir.write("huge.png", png);
    EXPECT_EQ(ImageCheck::inspect(dir.path() + "/huge.png"), Kind::Unusable);
}

} // namespace
