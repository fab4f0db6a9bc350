/*
 * Reads a file whole, tells PNG from JPEG by its first bytes, and walks that format's structure
 * without decoding a pixel. The longer inspect clears both output strings, fills bytes through
 * RegularFile and hands the buffer to wholePng or wholeJpeg, which check each length against the
 * bytes left before stepping over it. A refused file leaves bytes empty, so a caller holds data
 * only for a picture that passed.
 */
#include "render/ImageCheck.h"

#include "app/RegularFile.h"

#include <algorithm>
#include <cstdint>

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

// Every chunk must fit in the file, IHDR first with a sane size, IEND must be reached, and a
// palette picture must have a palette, before its data, with a colour for every index its bit
// depth can hold.
bool wholePng(const unsigned char* b, size_t size, std::string& why)
{
    size_t at = 8;
    bool sawData = false;
    bool palettePixels = false;
    unsigned bitDepth = 0;
    uint32_t paletteEntries = 0;
    // A chunk is 4 bytes of length, 4 of type, the data and 4 of checksum, so even an empty one
    // takes 12.
    while (at + 12 <= size) {
        const uint32_t length = bigEndian32(&b[at]);
        const unsigned char* type = &b[at + 4];
        // The loop condition keeps this subtraction from wrapping; adding 12 to a length near 4 GB
        // could wrap where size_t has 32 bits.
        if (length > size - at - 12)
            return false;
        if (at == 8) {
            if (!isType(type, "IHDR") || length != 13)
                return false;
            const uint32_t width = bigEndian32(&b[at + 8]);
            const uint32_t height = bigEndian32(&b[at + 12]);
            if (width == 0 || height == 0)
                return false;
            if (width > maxSide || height > maxSide) {
                why = tooManyPixels(width, height);
                return false;
            }
            bitDepth = b[at + 16];
            palettePixels = b[at + 17] == 3;
            // Colour type 3 means palette indexes, which PNG allows only at these depths. The test
            // also keeps the shift by bitDepth below within range.
            if (palettePixels && bitDepth != 1 && bitDepth != 2 && bitDepth != 4 && bitDepth != 8)
                return false;
        }
        if (isType(type, "PLTE") && !sawData) {
            // A colour takes three bytes: a length of 48 gives 16 colours, enough for 4-bit pixels
            // but not for 8-bit ones, which need 256.
            if (length == 0 || length % 3 != 0 || length > 3 * 256)
                return false;
            paletteEntries = length / 3;
        }
        if (isType(type, "IDAT")) {
            if (palettePixels && paletteEntries < (1u << bitDepth)) {
                why = "a palette of " + std::to_string(paletteEntries) + " colours for " + std::to_string(bitDepth) +
                      "-bit pixels, which need " + std::to_string(1u << bitDepth);
                return false;
            }
            sawData = true;
        }
        // The walk stops here, so bytes after IEND are not looked at.
        if (isType(type, "IEND"))
            return sawData;
        at += 12 + length;
    }
    return false;
}

// Segments up to the start of scan must fit, the frame size must be sane, and an end-of-image
// marker must follow the scan.
bool wholeJpeg(const unsigned char* b, size_t size, std::string& why)
{
    size_t at = 2;
    bool sawFrame = false;
    while (at + 4 <= size) {
        if (b[at] != 0xFF)
            return false;
        const unsigned char marker = b[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        // These markers stand alone with no length after them, so reading one would misplace the
        // walk.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        if (marker == 0xD9)
            return false; // ended before any scan
        const unsigned length = bigEndian16(&b[at + 2]);
        // The length counts its own two bytes but not the marker's: a segment of length 16 moves
        // the walk on by 18.
        if (length < 2 || at + 2 + length > size)
            return false;
        // 0xC4, 0xC8 and 0xCC lie in the frame range but are no frame headers, so no size may be
        // read from them.
        const bool isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame) {
            // Eight bytes cover the length, precision, height, width and component count, so the
            // size reads below stay inside the segment.
            if (length < 8)
                return false;
            const unsigned height = bigEndian16(&b[at + 5]);
            const unsigned width = bigEndian16(&b[at + 7]);
            if (width == 0 || height == 0)
                return false;
            if (width > maxSide || height > maxSide) {
                why = tooManyPixels(width, height);
                return false;
            }
            sawFrame = true;
        }
        if (marker == 0xDA) {
            if (!sawFrame)
                return false;
            // Scan data carries no length, so the end marker is searched for byte by byte. Coded
            // data puts a zero after a literal 0xFF, so the pair does not turn up among the
            // pixels.
            for (size_t i = at + 2 + length; i + 1 < size; ++i)
                if (b[i] == 0xFF && b[i + 1] == 0xD9)
                    return true;
            return false;
        }
        at += 2 + length;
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
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Kind kind = Kind::Unusable;
    if (size >= 8 && std::equal(pngSignature, pngSignature + 8, b))
        kind = wholePng(b, size, why) ? Kind::Png : Kind::Unusable;
    else if (size >= 4 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        kind = wholeJpeg(b, size, why) ? Kind::Jpeg : Kind::Unusable;
    if (kind == Kind::Unusable)
        bytes.clear();
    return kind;
}

Kind inspect(const std::string& path)
{
    std::string bytes;
    std::string why;
    return inspect(path, bytes, why);
}

} // namespace ImageCheck
