#include "render/ImageCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace ImageCheck {

namespace {

constexpr long maxFileBytes = 64L * 1024 * 1024;
// Larger pictures than this are refused rather than handed to the decoder to allocate.
constexpr uint32_t maxSide = 16384;

uint32_t bigEndian32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

unsigned bigEndian16(const unsigned char* p)
{
    return (unsigned(p[0]) << 8) | unsigned(p[1]);
}

bool readAll(const std::string& path, std::vector<unsigned char>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    ok = ok && size > 0 && size <= maxFileBytes && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    std::fclose(f);
    return ok;
}

// Every chunk must fit in the file, IHDR first with a sane size, and IEND must be reached.
bool wholePng(const std::vector<unsigned char>& b)
{
    size_t at = 8;
    bool first = true;
    bool sawData = false;
    while (at + 12 <= b.size()) {
        const uint32_t length = bigEndian32(&b[at]);
        const unsigned char* type = &b[at + 4];
        if (length > b.size() - at - 12)
            return false;
        const bool isHeader = type[0] == 'I' && type[1] == 'H' && type[2] == 'D' && type[3] == 'R';
        if (first) {
            if (!isHeader || length != 13)
                return false;
            const uint32_t width = bigEndian32(&b[at + 8]);
            const uint32_t height = bigEndian32(&b[at + 12]);
            if (width == 0 || height == 0 || width > maxSide || height > maxSide)
                return false;
            first = false;
        }
        if (type[0] == 'I' && type[1] == 'D' && type[2] == 'A' && type[3] == 'T')
            sawData = true;
        if (type[0] == 'I' && type[1] == 'E' && type[2] == 'N' && type[3] == 'D')
            return sawData;
        at += 12 + length;
    }
    return false;
}

// Segments up to the start of scan must fit, the frame size must be sane, and an end-of-image
// marker must follow the scan.
bool wholeJpeg(const std::vector<unsigned char>& b)
{
    size_t at = 2;
    bool sawFrame = false;
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF)
            return false;
        const unsigned char marker = b[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        if (marker == 0xD9)
            return false; // ended before any scan
        const unsigned length = bigEndian16(&b[at + 2]);
        if (length < 2 || at + 2 + length > b.size())
            return false;
        const bool isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame) {
            if (length < 8)
                return false;
            const unsigned height = bigEndian16(&b[at + 5]);
            const unsigned width = bigEndian16(&b[at + 7]);
            if (width == 0 || height == 0 || width > maxSide || height > maxSide)
                return false;
            sawFrame = true;
        }
        if (marker == 0xDA) {
            if (!sawFrame)
                return false;
            for (size_t i = at + 2 + length; i + 1 < b.size(); ++i)
                if (b[i] == 0xFF && b[i + 1] == 0xD9)
                    return true;
            return false;
        }
        at += 2 + length;
    }
    return false;
}

} // namespace

Kind inspect(const std::string& path)
{
    std::vector<unsigned char> bytes;
    if (!readAll(path, bytes))
        return Kind::Unusable;
    static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() >= 8 && std::equal(pngSignature, pngSignature + 8, bytes.begin()))
        return wholePng(bytes) ? Kind::Png : Kind::Unusable;
    if (bytes.size() >= 4 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return wholeJpeg(bytes) ? Kind::Jpeg : Kind::Unusable;
    return Kind::Unusable;
}

} // namespace ImageCheck
