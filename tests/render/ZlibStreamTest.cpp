#include "render/ZlibStream.h"

#include "render/support/PngBytes.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>
#include <string>

// Built twice: over zlib, as the desktop inflates a picture's rows, and over stb_image's inflater
// with the checksums the browser checks itself. zlib makes every stream here, so the expectations
// come from the format and not from either reader.
namespace {

using pngbytes::deflated;

std::string noise(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::string out(count, '\0');
    for (char& c : out)
        c = static_cast<char>(random() % 7); // a few values, so the stream compresses
    return out;
}

// Reads the stream in pieces of `step` bytes up to `promised`, as the picture check reads rows;
// returns how many bytes came before a read failed.
size_t readable(const std::string& stream, size_t promised, size_t step = 100, size_t split = 0)
{
    ZlibStream::Pieces pieces;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(stream.data());
    if (split > 0 && split < stream.size()) {
        pieces.emplace_back(bytes, split);
        pieces.emplace_back(bytes + split, stream.size() - split);
    } else {
        pieces.emplace_back(bytes, stream.size());
    }
    ZlibStream rows(pieces, promised);
    std::string out(step, '\0');
    size_t got = 0;
    while (got < promised) {
        const size_t count = std::min(step, promised - got);
        if (!rows.read(reinterpret_cast<unsigned char*>(&out[0]), count))
            break;
        got += count;
    }
    return got;
}

TEST(ZlibStreamTest, StreamsAreReadAsFarAsTheyHoldGoodBytes)
{
    const std::string raw = noise(10000, 1);
    const std::string whole = deflated(raw);
    const std::string stored = deflated(raw, 0);
    std::string wrongAdler = whole;
    wrongAdler.back() ^= 1;
    std::string wrongWindow = whole;
    wrongWindow[0] = static_cast<char>(0x88); // a 64 KB window; 0x88 0x1C passes the header's check
    wrongWindow[1] = 0x1C;
    struct Case {
        const char* name;
        std::string stream;
        size_t promised;
        size_t expected;
    };
    const Case cases[] = {
        {"whole", whole, raw.size(), raw.size()},
        {"whole, stored", stored, raw.size(), raw.size()},
        {"rows first, more after", deflated(raw + noise(300000, 2)), raw.size(), raw.size()},
        {"stored, more after", deflated(raw + noise(300000, 2), 0), raw.size(), raw.size()},
        {"a row short", whole, raw.size() + 100, raw.size()},
        {"its Adler-32 wrong", wrongAdler, raw.size(), raw.size() - 100},
        {"its Adler-32 wrong, more promised", wrongAdler, raw.size() + 100, raw.size() - 100},
        {"no Adler-32", whole.substr(0, whole.size() - 4), raw.size(), raw.size()},
        {"cut in half", whole.substr(0, whole.size() / 2), raw.size(), 0},
        {"stored, cut in half", stored.substr(0, stored.size() / 2), raw.size(), 0},
        {"a window past 32 KB", wrongWindow, raw.size(), 0},
        {"empty", "", raw.size(), 0},
        {"not zlib", "this is not a zlib stream at all", raw.size(), 0},
    };
    for (const Case& c : cases) {
        const size_t got = readable(c.stream, c.promised);
        if (c.expected == 0)
            EXPECT_LT(got, c.promised / 2) << c.name;
        else
            EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(readable(c.stream, c.promised, 100, c.stream.size() / 3), got) << c.name << ", in two pieces";
    }
}

// A few hundred kilobytes that would inflate to 256 MB: the rows come out, and the reader
// holds no more than it must.
TEST(ZlibStreamTest, AStreamFarLongerThanItsRowsIsReadOnlyAsFarAsThem)
{
    z_stream z{};
    ASSERT_EQ(deflateInit(&z, 9), Z_OK);
    const std::string zeros(1 << 20, '\0');
    std::string out(1 << 20, '\0');
    std::string stream;
    for (int mb = 0; mb < 256; ++mb) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        z.avail_in = static_cast<uInt>(zeros.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(&out[0]);
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, mb == 255 ? Z_FINISH : Z_NO_FLUSH);
            stream.append(out.data(), out.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    ASSERT_LT(stream.size(), 1u << 20);
    EXPECT_EQ(readable(stream, 4096 * 4097, 4097), 4096u * 4097);
}

TEST(ZlibStreamTest, ChecksumsAreZlibsCrc32)
{
    for (size_t size : {0, 1, 4, 17, 4096, 100000}) {
        const std::string bytes = noise(size, static_cast<unsigned>(size)) + "IDAT";
        const uLong expected = crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
        EXPECT_EQ(ZlibStream::crc32(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), expected) << size;
    }
}

} // namespace
