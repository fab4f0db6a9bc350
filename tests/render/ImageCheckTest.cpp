#include "render/ImageCheck.h"

#include "common/ScratchDir.h"
#include "render/support/PngBytes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using ImageCheck::Kind;
using namespace pngbytes;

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

// A few hundred bytes of header can declare a picture that decodes to gigabytes: at most 4096
// pixels a side, more than the game's art needs, is read.
TEST(ImageCheckTest, PicturesLargerThan4096ASideAreRefusedAndSaySo)
{
    const std::string jpg = bytesOf(fixture("quadrants.jpg"));
    const size_t frame = jpg.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos) << "the fixture is not a baseline JPEG";
    struct Case {
        const char* name;
        uint32_t width, height;
        Kind kind;
        const char* why;
    };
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
        if (std::string(c.name).find(".png") != std::string::npos) {
            // One-bit grey rows of nothing but the filter byte and zeros.
            std::string rows;
            if (c.kind == Kind::Png)
                for (uint32_t y = 0; y < c.height; ++y)
                    rows += std::string(1 + (c.width + 7) / 8, '\0');
            bytes = png(c.width, c.height, 1, 0, "", rows);
        } else
            bytes = jpg.substr(0, frame + 5) + bigEndian(c.height, 2) + bigEndian(c.width, 2) + jpg.substr(frame + 9);
        dir.write(c.name, bytes);
        std::string read, why;
        EXPECT_EQ(ImageCheck::inspect(dir.path() + "/" + c.name, read, why), c.kind) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
        EXPECT_EQ(read.empty(), c.kind == Kind::Unusable) << c.name;
    }
}

// DevIL reads past the palette when a pixel's index has no colour: a 64 x 64 picture of 8-bit
// indices 0 to 63 with two colours showed heap bytes as pixels. A palette may hold fewer colours
// than the bit depth could index (optimisers write such files); only a pixel past its end is
// refused, as the rows read once their filters are undone, interlaced or not.
TEST(ImageCheckTest, PalettePicturesNeedAColourForEveryPixel)
{
    std::string why, read;
    EXPECT_EQ(ImageCheck::inspect(fixture("short-palette.png"), read, why), Kind::Unusable);
    EXPECT_EQ(why, "a pixel of colour 2 in a palette of 2 colours");

    auto palette = [&](int colours) { return chunk("PLTE", std::string(3 * colours, '\x40')); };
    // 8 x 8 rows of 8-bit indices with no filter, every index i, except one pixel of index odd.
    auto rows8 = [](int i, int odd = -1) {
        std::string rows;
        for (int y = 0; y < 8; ++y)
            rows += '\0' + std::string(8, static_cast<char>(i));
        if (odd >= 0)
            rows[5 * 9 + 1 + 6] = static_cast<char>(odd);
        return rows;
    };
    // The second row through each filter: index `unfiltered` once undone under a first row of 3s,
    // mostly bytes past the palette as they stand.
    auto filtered = [](int filter, int unfiltered) {
        std::string rows = '\0' + std::string(8, '\x03');
        rows += static_cast<char>(filter);
        for (int x = 0; x < 8; ++x) {
            const int left = x ? unfiltered : 0, up = 3, upLeft = x ? 3 : 0;
            int predicted = 0;
            if (filter == 1) predicted = left;
            if (filter == 2) predicted = up;
            if (filter == 3) predicted = (left + up) / 2;
            if (filter == 4) {
                const int p = left + up - upLeft, pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
                predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
            }
            rows += static_cast<char>((unfiltered - predicted) & 0xFF);
        }
        for (int y = 2; y < 8; ++y)
            rows += '\0' + std::string(8, '\x01');
        return rows;
    };
    // 4-bit indices, two a byte: 8 pixels of 0 but the last, which is `last`.
    auto rows4 = [](int last) {
        std::string rows;
        for (int y = 0; y < 8; ++y)
            rows += std::string("\0\0\0\0", 4) + static_cast<char>(y == 7 ? last : 0);
        return rows;
    };
    // Interlaced 8 x 8, 8-bit: the seven passes' rows in order; pass 7 (rows 1, 3, 5, 7) has
    // index `late` in its last pixel.
    auto interlaced = [](int late) {
        const int widths[7] = {1, 1, 2, 2, 4, 4, 8}, heights[7] = {1, 1, 1, 2, 2, 4, 4};
        std::string rows;
        for (int pass = 0; pass < 7; ++pass)
            for (int y = 0; y < heights[pass]; ++y) {
                rows += '\0' + std::string(widths[pass], '\x03');
                if (pass == 6 && y == 3)
                    rows.back() = static_cast<char>(late);
            }
        return rows;
    };
    std::string rows1;
    for (int y = 0; y < 8; ++y)
        rows1 += std::string("\0\xA5", 2);
    const std::string stored = deflated(rows8(1), 0);
    const std::string half = stored.substr(0, stored.size() / 2);
    std::string badFilter = rows8(1);
    badFilter[9] = '\x05';
    struct Case {
        const char* name;
        std::string bytes;
        Kind kind;
        const char* why;
    };
    const Case cases[] = {
        {"1-bit, 2 colours", png(8, 8, 1, 3, palette(2), rows1), Kind::Png, ""},
        {"8-bit, 256 colours", png(8, 8, 8, 3, palette(256), rows8(255)), Kind::Png, ""},
        {"8-bit, 16 colours, indices below 16", png(8, 8, 8, 3, palette(16), rows8(15)), Kind::Png, ""},
        {"8-bit, 1 colour", png(8, 8, 8, 3, palette(1), rows8(0)), Kind::Png, ""},
        {"8-bit, 16 colours, one pixel of 16", png(8, 8, 8, 3, palette(16), rows8(15, 16)), Kind::Unusable,
         "a pixel of colour 16 in a palette of 16 colours"},
        {"8-bit, 16 colours, one pixel of 255", png(8, 8, 8, 3, palette(16), rows8(0, 255)), Kind::Unusable,
         "a pixel of colour 255 in a palette of 16 colours"},
        {"Sub filter", png(8, 8, 8, 3, palette(5), filtered(1, 1)), Kind::Png, ""},
        {"Up filter", png(8, 8, 8, 3, palette(5), filtered(2, 1)), Kind::Png, ""},
        {"Average filter", png(8, 8, 8, 3, palette(5), filtered(3, 1)), Kind::Png, ""},
        {"Paeth filter", png(8, 8, 8, 3, palette(5), filtered(4, 1)), Kind::Png, ""},
        {"Up filter, past the palette once undone", png(8, 8, 8, 3, palette(5), filtered(2, 5)), Kind::Unusable,
         "a pixel of colour 5 in a palette of 5 colours"},
        {"4-bit, 5 colours, last pixel 4", png(8, 8, 4, 3, palette(5), rows4(0x04)), Kind::Png, ""},
        {"4-bit, 5 colours, last pixel 5", png(8, 8, 4, 3, palette(5), rows4(0x05)), Kind::Unusable,
         "a pixel of colour 5 in a palette of 5 colours"},
        {"4-bit, 5 colours, next to last pixel 5", png(8, 8, 4, 3, palette(5), rows4(0x50)), Kind::Unusable,
         "a pixel of colour 5 in a palette of 5 colours"},
        {"interlaced, 4 colours", png(8, 8, 8, 3, palette(4), interlaced(3), 1), Kind::Png, ""},
        {"interlaced, last pixel of 4", png(8, 8, 8, 3, palette(4), interlaced(4), 1), Kind::Unusable,
         "a pixel of colour 4 in a palette of 4 colours"},
        {"no palette", png(8, 8, 8, 3, "", rows8(0)), Kind::Unusable, "a palette picture with no palette before its pixels"},
        {"palette after the pixels", png(8, 8, 8, 3, "", rows8(0)).insert(33 + 12 + deflated(rows8(0)).size(), palette(16)),
         Kind::Unusable, "a palette picture with no palette before its pixels"},
        {"257 colours", png(8, 8, 8, 3, palette(257), rows8(0)), Kind::Unusable, ""},
        {"half a colour", png(8, 8, 8, 3, chunk("PLTE", "ab"), rows8(0)), Kind::Unusable, ""},
        {"16-bit indices", png(8, 8, 16, 3, palette(256), rows8(0)), Kind::Unusable, ""},
        {"true colour, no palette", png(8, 2, 8, 2, "", std::string(2 * 25, '\0')), Kind::Png, ""},
        {"true colour, short suggested palette", png(8, 2, 8, 2, palette(2), std::string(2 * 25, '\0')), Kind::Png, ""},
        {"half of the pixel data", png(8, 8, 8, 3, palette(2), "", 0, &half), Kind::Unusable, ""},
        {"a row short", png(8, 8, 8, 3, palette(2), rows8(1).substr(9)), Kind::Unusable, ""},
        {"a filter the format does not know", png(8, 8, 8, 3, palette(2), badFilter), Kind::Unusable, ""},
    };
    GameSession::ScratchDir dir;
    for (const Case& c : cases) {
        dir.write("p.png", c.bytes);
        EXPECT_EQ(ImageCheck::inspect(dir.path() + "/p.png", read, why), c.kind) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
    }
    // A checksum the decoder would refuse, in the header or the pixels; one it skips, at the end.
    std::string wrongHeader = png(8, 8, 8, 3, palette(2), rows8(1));
    wrongHeader[29] ^= 1;
    std::string wrongPixels = png(8, 8, 8, 3, palette(2), rows8(1));
    wrongPixels[wrongPixels.size() - 13] ^= 1;
    std::string wrongEnd = png(8, 8, 8, 3, palette(2), rows8(1));
    wrongEnd.back() ^= 1;
    dir.write("p.png", wrongHeader);
    EXPECT_EQ(ImageCheck::inspect(dir.path() + "/p.png"), Kind::Unusable);
    dir.write("p.png", wrongPixels);
    EXPECT_EQ(ImageCheck::inspect(dir.path() + "/p.png"), Kind::Unusable);
    dir.write("p.png", wrongEnd);
    EXPECT_EQ(ImageCheck::inspect(dir.path() + "/p.png"), Kind::Png);
}

// The decoder makes a pass over the whole picture for each scan: a 198 KB JPEG repeating its last
// scan 4,000 times held the window for a minute. The scans are counted before decoding; a large
// picture may have fewer.
TEST(ImageCheckTest, JpegScansAreCountedBeforeDecoding)
{
    const std::string jpg = bytesOf(fixture("quadrants.jpg"));
    const size_t scan = jpg.find("\xFF\xDA");
    const size_t frame = jpg.find("\xFF\xC0");
    ASSERT_NE(scan, std::string::npos);
    ASSERT_EQ(jpg.substr(jpg.size() - 2), "\xFF\xD9");
    // The file's one scan, header and coded data, repeated; optionally a side set in the frame.
    auto scans = [&](int count, uint32_t side = 0, const std::string& between = "") {
        std::string out = jpg.substr(0, scan);
        if (side)
            out = out.substr(0, frame + 5) + bigEndian(side, 2) + bigEndian(side, 2) + out.substr(frame + 9);
        for (int i = 0; i < count; ++i)
            out += (i ? between : "") + jpg.substr(scan, jpg.size() - 2 - scan);
        return out + "\xFF\xD9";
    };
    struct Case {
        const char* name;
        std::string bytes;
        Kind kind;
        const char* why;
    };
    const Case cases[] = {
        {"one scan", scans(1), Kind::Jpeg, ""},
        {"32 scans", scans(32), Kind::Jpeg, ""},
        {"32 scans with tables between", scans(32, 0, jpg.substr(177, 25)), Kind::Jpeg, ""},
        {"33 scans", scans(33), Kind::Unusable, "more than 32 scans, the most a 64 x 64 JPEG may have"},
        {"4,000 scans", scans(4000), Kind::Unusable, "more than 32 scans, the most a 64 x 64 JPEG may have"},
        {"2048 square, 32 scans", scans(32, 2048), Kind::Jpeg, ""},
        {"4096 square, 16 scans", scans(16, 4096), Kind::Jpeg, ""},
        {"4096 square, 17 scans", scans(17, 4096), Kind::Unusable, "more than 16 scans, the most a 4096 x 4096 JPEG may have"},
        {"no end after the scans", scans(2).substr(0, scans(2).size() - 2), Kind::Unusable, ""},
        {"a cut segment after a scan", scans(1).substr(0, scans(1).size() - 2) + "\xFF\xC4\x01\x00", Kind::Unusable, ""},
    };
    GameSession::ScratchDir dir;
    for (const Case& c : cases) {
        dir.write("s.jpg", c.bytes);
        std::string read, why;
        EXPECT_EQ(ImageCheck::inspect(dir.path() + "/s.jpg", read, why), c.kind) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
    }
}

// A table of Huffman codes beside the file's own, before its frame: libjpeg refuses one of more
// than 256 codes, one that runs past its segment and a class or slot past the format's, and
// stb_image wrote past its tables on the first.
TEST(ImageCheckTest, HuffmanTablesTheDecodersRefuseAreRefusedBeforeDecoding)
{
    const std::string jpg = bytesOf(fixture("quadrants.jpg"));
    const size_t frame = jpg.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    // One table in slot `slot` of class `type`, with `codes` codes of 8 bits and `extra` of 9;
    // `cut` bytes fewer than its segment's length says.
    auto withTable = [&](int type, int slot, int codes, int extra, int cut = 0) {
        std::string table(1, static_cast<char>(type << 4 | slot));
        for (int length = 1; length <= 16; ++length)
            table += static_cast<char>(length == 8 ? codes : length == 9 ? extra : 0);
        table += std::string(static_cast<size_t>(codes + extra), '\x01');
        const std::string segment = "\xFF\xC4" + bigEndian(static_cast<uint32_t>(table.size() + 2 + cut), 2) + table;
        return jpg.substr(0, frame) + segment + jpg.substr(frame);
    };
    struct Case {
        const char* name;
        std::string bytes;
        Kind kind;
    };
    const Case cases[] = {
        {"255 codes", withTable(0, 3, 255, 0), Kind::Jpeg},
        {"256 codes", withTable(1, 3, 255, 1), Kind::Jpeg},
        {"257 codes", withTable(0, 3, 255, 2), Kind::Unusable},
        {"510 codes", withTable(0, 3, 255, 255), Kind::Unusable},
        {"codes past the segment", withTable(0, 3, 20, 0, -3), Kind::Unusable},
        {"a class past AC", withTable(2, 0, 20, 0), Kind::Unusable},
        {"a slot past the fourth", withTable(0, 4, 20, 0), Kind::Unusable},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(ImageCheck::inspectBytes(c.bytes, why), c.kind) << c.name;
        EXPECT_EQ(why, "") << c.name;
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
