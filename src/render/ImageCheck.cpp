#include "render/ImageCheck.h"

#include "base/RegularFile.h"
#include "render/ZlibStream.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace ImageCheck {

namespace {

uint32_t bigEndian32(const unsigned char* p)
{
    // Each byte is widened before its shift: as a plain int, a first byte of 0x80 or more would
    // overflow when moved up by 24.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

unsigned bigEndian16(const unsigned char* p)
{
    return (unsigned(p[0]) << 8) | unsigned(p[1]);
}

bool isType(const unsigned char* type, const char* name)
{
    // Compares exactly four bytes, since a chunk type in the file has no terminating null.
    return std::equal(type, type + 4, name);
}

std::string tooManyPixels(uint32_t width, uint32_t height)
{
    return std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
           std::to_string(maxSide) + " a side";
}

unsigned char paeth(int left, int up, int upLeft)
{
    const int p = left + up - upLeft;
    const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
    return static_cast<unsigned char>(pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft);
}

// Undoes a row's filter in place; prior is the row above, unfiltered (zeros for the first).
void unfilter(unsigned filter, unsigned char* row, const unsigned char* prior, size_t bytes, size_t step)
{
    for (size_t i = 0; i < bytes; ++i) {
        const int left = i >= step ? row[i - step] : 0;
        const int upLeft = i >= step ? prior[i - step] : 0;
        switch (filter) {
        case 1: row[i] = static_cast<unsigned char>(row[i] + left); break;
        case 2: row[i] = static_cast<unsigned char>(row[i] + prior[i]); break;
        case 3: row[i] = static_cast<unsigned char>(row[i] + (left + prior[i]) / 2); break;
        case 4: row[i] = static_cast<unsigned char>(row[i] + paeth(left, prior[i], upLeft)); break;
        default: break;
        }
    }
}

struct PngHeader {
    uint32_t width = 0, height = 0;
    unsigned bitDepth = 0, colourType = 0, interlace = 0;
};

unsigned channelsOf(unsigned colourType)
{
    switch (colourType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    case 6: return 4;
    }
    return 0;
}

// The seven passes of an interlaced picture, or the one pass of a plain one: the size in pixels
// of the pass's rows and how many there are.
struct Pass {
    uint32_t width, height;
};

Pass passOf(const PngHeader& h, int pass)
{
    static const unsigned x0[7] = {0, 4, 0, 2, 0, 1, 0}, dx[7] = {8, 8, 4, 4, 2, 2, 1};
    static const unsigned y0[7] = {0, 0, 4, 0, 2, 0, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    if (!h.interlace)
        return Pass{h.width, h.height};
    return Pass{h.width > x0[pass] ? (h.width - x0[pass] + dx[pass] - 1) / dx[pass] : 0,
                h.height > y0[pass] ? (h.height - y0[pass] + dy[pass] - 1) / dy[pass] : 0};
}

// The pixel data of a PNG, inflated a row at a time as the decoder will read it: every row must be
// there, each with a filter the format knows, and a palette picture's every index must have a
// colour. The decoder's library gives up halfway through a picture only on a row it cannot read,
// and its image library then loses what it had allocated for the rows.
bool wholeRows(const PngHeader& h, const ZlibStream::Pieces& data, uint32_t paletteEntries, std::string& why)
{
    const bool palette = h.colourType == 3;
    const size_t bitsPerPixel = size_t(channelsOf(h.colourType)) * h.bitDepth;
    const size_t step = std::max<size_t>(1, bitsPerPixel / 8);
    const int passes = h.interlace ? 7 : 1;
    size_t promised = 0;
    for (int pass = 0; pass < passes; ++pass) {
        const Pass p = passOf(h, pass);
        if (p.width > 0 && p.height > 0)
            promised += size_t(p.height) * (1 + (p.width * bitsPerPixel + 7) / 8);
    }
    ZlibStream rows(data, promised);
    std::vector<unsigned char> row, prior;
    for (int pass = 0; pass < passes; ++pass) {
        const uint32_t width = passOf(h, pass).width;
        const uint32_t height = passOf(h, pass).height;
        if (width == 0 || height == 0)
            continue;
        const size_t bytes = (width * bitsPerPixel + 7) / 8;
        row.assign(bytes + 1, 0);
        prior.assign(bytes + 1, 0);
        for (uint32_t y = 0; y < height; ++y) {
            if (!rows.read(row.data(), row.size()) || row[0] > 4)
                return false;
            if (!palette)
                continue;
            unfilter(row[0], row.data() + 1, prior.data() + 1, bytes, step);
            for (uint32_t x = 0; x < width; ++x) {
                const size_t bit = size_t(x) * h.bitDepth;
                const unsigned index = (row[1 + bit / 8] >> (8 - h.bitDepth - bit % 8)) & ((1u << h.bitDepth) - 1);
                if (index >= paletteEntries) {
                    why = "a pixel of colour " + std::to_string(index) + " in a palette of " +
                          std::to_string(paletteEntries) + " colours";
                    return false;
                }
            }
            row.swap(prior);
        }
    }
    return true;
}

bool crcMatches(const unsigned char* chunk, uint32_t length)
{
    return ZlibStream::crc32(chunk + 4, length + 4) == bigEndian32(chunk + 8 + length);
}

// Every chunk must fit in the file, IHDR first with a sane size, IEND must be reached, a palette
// picture must have its palette before its pixels, and the pixel rows must all be readable. The
// chunks the decoder insists on must carry their checksums.
bool wholePng(const unsigned char* b, size_t size, std::string& why)
{
    size_t at = 8;
    PngHeader header;
    uint32_t paletteEntries = 0;
    ZlibStream::Pieces data; // the first run of IDAT chunks
    bool dataEnded = false;
    while (at + 12 <= size) {
        const uint32_t length = bigEndian32(&b[at]);
        const unsigned char* type = &b[at + 4];
        const unsigned char* body = &b[at + 8];
        if (length > size - at - 12)
            return false;
        const bool critical = isType(type, "IHDR") || isType(type, "PLTE") || isType(type, "IDAT");
        if (critical && !crcMatches(&b[at], length))
            return false;
        if (at == 8) {
            if (!isType(type, "IHDR") || length != 13)
                return false;
            header.width = bigEndian32(body);
            header.height = bigEndian32(body + 4);
            if (header.width == 0 || header.height == 0)
                return false;
            if (header.width > maxSide || header.height > maxSide) {
                why = tooManyPixels(header.width, header.height);
                return false;
            }
            header.bitDepth = body[8];
            header.colourType = body[9];
            header.interlace = body[12];
            const unsigned d = header.bitDepth;
            const bool depthFits = header.colourType == 0   ? d == 1 || d == 2 || d == 4 || d == 8 || d == 16
                                   : header.colourType == 3 ? d == 1 || d == 2 || d == 4 || d == 8
                                                            : channelsOf(header.colourType) && (d == 8 || d == 16);
            if (!depthFits || body[10] != 0 || body[11] != 0 || header.interlace > 1)
                return false;
        }
        if (isType(type, "PLTE") && data.empty()) {
            if (length == 0 || length % 3 != 0 || length > 3 * 256)
                return false;
            paletteEntries = length / 3;
        }
        if (isType(type, "IDAT") && !dataEnded) {
            if (header.colourType == 3 && paletteEntries == 0) {
                why = "a palette picture with no palette before its pixels";
                return false;
            }
            data.emplace_back(body, length);
        } else if (!data.empty()) {
            dataEnded = true;
        }
        if (isType(type, "IEND"))
            return !data.empty() && wholeRows(header, data, paletteEntries, why);
        at += 12 + length;
    }
    return false;
}

// The most scans a picture may have: the art needs one, an encoder's progressive JPEG about ten.
// The decoder makes a pass over the whole picture for each scan, so a large picture may have
// fewer, keeping its decoding within a fraction of a second.
unsigned mostScans(unsigned width, unsigned height)
{
    const unsigned long long budget = 16ULL * maxSide * maxSide;
    return static_cast<unsigned>(std::min<unsigned long long>(maxScans, budget / (1ULL * width * height)));
}

// A segment of Huffman tables: each a class and slot, sixteen counts of codes by length and the
// codes' values. libjpeg refuses a table of more than 256 codes or one that runs past its segment,
// and stb_image, which decodes the browser's pictures, writes past its tables on the first.
bool saneHuffmanTables(const unsigned char* b, size_t size)
{
    size_t at = 0;
    while (at < size) {
        if (size - at < 17 || (b[at] >> 4) > 1 || (b[at] & 15) > 3)
            return false;
        size_t codes = 0;
        for (int i = 1; i <= 16; ++i)
            codes += b[at + i];
        if (codes > 256 || codes > size - at - 17)
            return false;
        at += 17 + codes;
    }
    return true;
}

// Walks the file marker by marker, over each scan's coded data, to the end-of-image marker: every
// segment must fit, the frame must come before the first scan with a sane size, and the scans
// are counted.
bool wholeJpeg(const unsigned char* b, size_t size, std::string& why)
{
    size_t at = 2;
    unsigned width = 0, height = 0, scans = 0;
    while (at + 2 <= size) {
        if (b[at] != 0xFF)
            return false;
        const unsigned char marker = b[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD9)
            return scans > 0;
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        if (at + 4 > size)
            return false;
        const unsigned length = bigEndian16(&b[at + 2]);
        if (length < 2 || at + 2 + length > size)
            return false;
        const bool isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame) {
            if (length < 8)
                return false;
            height = bigEndian16(&b[at + 5]);
            width = bigEndian16(&b[at + 7]);
            if (width == 0 || height == 0)
                return false;
            if (width > maxSide || height > maxSide) {
                why = tooManyPixels(width, height);
                return false;
            }
        }
        if (marker == 0xC4 && !saneHuffmanTables(&b[at + 4], length - 2))
            return false;
        at += 2 + length;
        if (marker != 0xDA)
            continue;
        if (width == 0)
            return false;
        if (++scans > mostScans(width, height)) {
            why = "more than " + std::to_string(mostScans(width, height)) + " scans, the most a " +
                  std::to_string(width) + " x " + std::to_string(height) + " JPEG may have";
            return false;
        }
        // The coded data runs to the next marker that is not a stuffed byte or a restart.
        for (;;) {
            const void* found = std::memchr(b + at, 0xFF, size - at);
            if (!found)
                return false;
            at = static_cast<size_t>(static_cast<const unsigned char*>(found) - b);
            if (at + 1 >= size)
                return false;
            const unsigned char next = b[at + 1];
            if (next != 0x00 && !(next >= 0xD0 && next <= 0xD7))
                break;
            at += 2;
        }
    }
    return false;
}

} // namespace

Kind inspect(const std::string& path, std::string& bytes, std::string& why)
{
    bytes.clear();
    why.clear();
    RegularFile file(path.c_str(), maxFileBytes);
    if (!file.readAll(bytes)) {
        if (file.problem() == RegularFile::Problem::notRegular || file.problem() == RegularFile::Problem::tooLarge)
            why = file.describe();
        return Kind::Unusable;
    }
    const Kind kind = inspectBytes(bytes, why);
    if (kind == Kind::Unusable)
        bytes.clear();
    return kind;
}

Kind inspectBytes(const std::string& bytes, std::string& why)
{
    why.clear();
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 8 && std::equal(pngSignature, pngSignature + 8, b))
        return wholePng(b, size, why) ? Kind::Png : Kind::Unusable;
    if (size >= 4 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        return wholeJpeg(b, size, why) ? Kind::Jpeg : Kind::Unusable;
    return Kind::Unusable;
}

Kind inspect(const std::string& path)
{
    std::string bytes;
    std::string why;
    return inspect(path, bytes, why);
}

} // namespace ImageCheck
