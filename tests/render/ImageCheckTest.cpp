/*
 * Hands picture files to ImageCheck::inspect and compares the Kind it returns, and in several
 * tests the reason text, with what each file deserves. The inputs are fixtures, copies of their
 * bytes cut short or patched, PNGs assembled chunk by chunk, and paths that are not ordinary
 * files. Made-up files go through a scratch directory because inspect takes a path, not bytes. No
 * picture is drawn and no window is needed.
 */
#include "render/ImageCheck.h"

#include "common/ScratchDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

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
    // PNG bytes under a .jpg name: going by the extension would give Jpeg, so Png shows that the
    // content decides.
    dir.write("png-named.jpg", bytesOf(fixture("quadrants.png")));
    EXPECT_EQ(ImageCheck::inspect(dir.path() + "/png-named.jpg"), Kind::Png);
}

TEST(ImageCheckTest, BrokenFilesAreRefusedBeforeDecoding)
{
    const std::string png = bytesOf(fixture("big.png"));
    const std::string jpg = bytesOf(fixture("quadrants.jpg"));
    // substr quietly returns the whole text when asked for more than there is, so a small fixture
    // would make some of the cuts below no cut at all.
    ASSERT_GT(png.size(), 200u);
    GameSession::ScratchDir dir;
    struct Case {
        const char* name;
        std::string bytes;
    };
    // A PNG starts with an 8-byte signature and a 25-byte IHDR chunk (4 length, 4 type, 13 data, 4
    // CRC), hence 8 and 33. The closing IEND chunk carries no data and takes 12 bytes, so
    // no-end.png loses exactly that chunk.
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
    // The width is stored high byte first, so 0x7F in its first byte makes it at least
    // 2,130,706,432 whatever the other three hold.
    std::string png = bytesOf(fixture("quadrants.png"));
    // IHDR width lives at bytes 16..19.
    png[16] = 0x7F;
    GameSession::ScratchDir dir;
    dir.write("huge.png", png);
    EXPECT_EQ(ImageCheck::inspect(dir.path() + "/huge.png"), Kind::Unusable);
}

// Writes the low `bytes` bytes of v, highest first, the order PNG and JPEG use: 4097 gives 00 00
// 10 01 in four bytes and 10 01 in two. Higher bits are dropped, so two bytes hold at most 65535.
std::string bigEndian(uint32_t v, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

// A few hundred bytes of header can declare a picture that decodes to gigabytes: at most 4096
// pixels a side, more than the game's art needs, is read.
TEST(ImageCheckTest, PicturesLargerThan4096ASideAreRefusedAndSaySo)
{
    const std::string png = bytesOf(fixture("quadrants.png"));
    const std::string jpg = bytesOf(fixture("quadrants.jpg"));
    // FF C0 marks a baseline frame header. Two bytes of length and one of precision follow it,
    // which puts the height at frame + 5 and the width at frame + 7.
    const size_t frame = jpg.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos) << "the fixture is not a baseline JPEG";
    struct Case {
        const char* name;
        uint32_t width, height;
        Kind kind;
        const char* why;
    };
    // 4096 is the last size accepted and 4097 the first refused. Each format has a case where only
    // the width or only the height is too large, so both sides have to be tested.
    const Case cases[] = {
        {"a.png", 4096, 4096, Kind::Png, ""},
        {"b.png", 4097, 16, Kind::Unusable, "4097 x 16 pixels, more than 4096 a side"},
        {"c.png", 16, 65535, Kind::Unusable, "16 x 65535 pixels, more than 4096 a side"},
        {"a.jpg", 4096, 1, Kind::Jpeg, ""},
        {"b.jpg", 16384, 16384, Kind::Unusable, "16384 x 16384 pixels, more than 4096 a side"},
        {"c.jpg", 1, 4097, Kind::Unusable, "1 x 4097 pixels, more than 4096 a side"},
    };
    GameSession::ScratchDir dir;
    for (const Case& c : cases) {
        std::string bytes;
        // PNG keeps width before height, four bytes each from byte 16, so the rest resumes at 24.
        // JPEG keeps height before width, two bytes each, so the rest resumes at frame + 9.
        // Nothing else in the file moves.
        if (std::string(c.name).find(".png") != std::string::npos)
            bytes = png.substr(0, 16) + bigEndian(c.width, 4) + bigEndian(c.height, 4) + png.substr(24);
        else
            bytes = jpg.substr(0, frame + 5) + bigEndian(c.height, 2) + bigEndian(c.width, 2) + jpg.substr(frame + 9);
        dir.write(c.name, bytes);
        std::string read, why;
        EXPECT_EQ(ImageCheck::inspect(dir.path() + "/" + c.name, read, why), c.kind) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
        EXPECT_EQ(read.empty(), c.kind == Kind::Unusable) << c.name;
    }
}

// DevIL reads past the palette when a pixel's index has no colour: a 64 x 64 picture of 8-bit
// indices 0 to 63 with two colours showed heap bytes as pixels. A palette must hold a colour for
// every index the bit depth can hold, and come before the pixels.
TEST(ImageCheckTest, PalettePicturesNeedAColourForEveryIndex)
{
    std::string why, read;
    EXPECT_EQ(ImageCheck::inspect(fixture("short-palette.png"), read, why), Kind::Unusable);
    EXPECT_EQ(why, "a palette of 2 colours for 8-bit pixels, which need 256");

    // The length field counts the data alone, not the type or the CRC.
    auto chunk = [](const std::string& type, const std::string& data) {
        return bigEndian(static_cast<uint32_t>(data.size()), 4) + type + data + "CRC!"; // CRCs are not checked
    };
    // Builds an 8 x 8 picture. The header data must come to 13 bytes: two sizes of 4, depth,
    // colour type, and three zero bytes for compression, filter and interlace. The body is placed
    // as given, which lets a case put the palette after the pixels.
    auto picture = [&](int depth, int colourType, const std::string& body) {
        const std::string header = bigEndian(8, 4) + bigEndian(8, 4) + static_cast<char>(depth) +
                                   static_cast<char>(colourType) + std::string(3, '\0');
        return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + body + chunk("IEND", "");
    };
    auto palette = [&](int colours) { return chunk("PLTE", std::string(3 * colours, '\x40')); };
    // This is no valid compressed stream, so the Png verdicts below hold only if inspect does not
    // unpack the pixels.
    const std::string data = chunk("IDAT", "pixels");
    struct Case {
        const char* name;
        std::string bytes;
        Kind kind;
        const char* why;
    };
    // Colour type 3 means palette indices, which need 2 to the power of the depth colours: 4 for 2
    // bits, 256 for 8. Colour type 2 stores colours directly, so a short palette does no harm
    // there. The last three refused cases expect an empty reason.
    const Case cases[] = {
        {"1-bit, 2 colours", picture(1, 3, palette(2) + data), Kind::Png, ""},
        {"2-bit, 4 colours", picture(2, 3, palette(4) + data), Kind::Png, ""},
        {"4-bit, 16 colours", picture(4, 3, palette(16) + data), Kind::Png, ""},
        {"8-bit, 256 colours", picture(8, 3, palette(256) + data), Kind::Png, ""},
        {"2-bit, 3 colours", picture(2, 3, palette(3) + data), Kind::Unusable, "a palette of 3 colours for 2-bit pixels, which need 4"},
        {"8-bit, 255 colours", picture(8, 3, palette(255) + data), Kind::Unusable, "a palette of 255 colours for 8-bit pixels, which need 256"},
        {"no palette", picture(8, 3, data), Kind::Unusable, "a palette of 0 colours for 8-bit pixels, which need 256"},
        {"palette after the pixels", picture(4, 3, data + palette(16)), Kind::Unusable, "a palette of 0 colours for 4-bit pixels, which need 16"},
        {"257 colours", picture(8, 3, palette(257) + data), Kind::Unusable, ""},
        {"half a colour", picture(8, 3, chunk("PLTE", "ab") + data), Kind::Unusable, ""},
        {"16-bit indices", picture(16, 3, palette(256) + data), Kind::Unusable, ""},
        {"true colour, no palette", picture(8, 2, data), Kind::Png, ""},
        {"true colour, short suggested palette", picture(8, 2, palette(2) + data), Kind::Png, ""},
    };
    GameSession::ScratchDir dir;
    // why is shared by all cases, so inspect must clear it: a reason left from one case would fail
    // the next that expects none.
    for (const Case& c : cases) {
        dir.write("p.png", c.bytes);
        EXPECT_EQ(ImageCheck::inspect(dir.path() + "/p.png", read, why), c.kind) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
    }
}

TEST(ImageCheckTest, SpecialFilesAreRefusedWithoutWaiting)
{
    GameSession::ScratchDir dir;
    // Opening a pipe for reading normally blocks until a writer appears, and /dev/zero never ends,
    // so either could hang a reader that does not look at the file type first.
    ASSERT_EQ(::mkfifo((dir.path() + "/fifo.png").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (dir.path() + "/zero.jpg").c_str()), 0);
    for (const std::string name : {"fifo.png", "zero.jpg"}) {
        std::string read, why;
        EXPECT_EQ(ImageCheck::inspect(dir.path() + "/" + name, read, why), Kind::Unusable) << name;
        EXPECT_EQ(why, "not a regular file") << name;
    }
}

} // namespace
