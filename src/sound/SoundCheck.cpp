#include "sound/SoundCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace SoundCheck {

namespace {

uint32_t little32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

unsigned little16(const unsigned char* p)
{
    return unsigned(p[0]) | (unsigned(p[1]) << 8);
}

constexpr unsigned extensible = 0xFFFE;
// Stands for an extensible WAV whose GUID is not one of the plain format codes.
constexpr unsigned unknownFormat = 0x10000;
// The GUID of a plain format code is the code, then these fourteen bytes.
const unsigned char formatGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                          0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::string seconds(double s)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", s);
    return text;
}


// A RIFF WAVE file: its format chunk says the rate, and its data chunk, with the format, how many
// frames it holds. A file without either is left to the mixer, which refuses it.
Kind wav(const unsigned char* b, size_t size, bool whole, std::string& why)
{
    unsigned channels = 0, rate = 0, blockAlign = 0, bits = 0, format = 0;
    bool sawFormat = false;
    uint64_t dataBytes = 0;
    size_t at = 12;
    while (at + 8 <= size) {
        const uint32_t length = little32(&b[at + 4]);
        const unsigned char* body = &b[at + 8];
        const size_t available = size - at - 8;
        if (std::equal(b + at, b + at + 4, "fmt ") && length >= 16 && available >= 16) {
            format = little16(body);
            channels = little16(body + 2);
            rate = little32(body + 4);
            blockAlign = little16(body + 12);
            bits = little16(body + 14);
            sawFormat = true;
            // An extensible format names its samples' kind by a GUID whose first two bytes are the
            // plain format code; the decoder reads them from there, and so must the count.
            if (format == extensible)
                format = length >= 40 && available >= 40 && std::equal(body + 26, body + 40, formatGuidTail)
                             ? little16(body + 24)
                             : unknownFormat;
        }
        // A streamed recording may give its data a length past the end of the file.
        if (std::equal(b + at, b + at + 4, "data"))
            dataBytes += length < available ? length : available;
        if (length >= available)
            break;
        at += 8 + length + (length & 1);
    }
    if (!sawFormat || channels == 0 || blockAlign == 0)
        return Kind::Unusable;
    if (rate < minRate || rate > maxRate) {
        why = "a sample rate of " + std::to_string(rate) + " Hz, outside " + std::to_string(minRate / 1000) + " to " +
              std::to_string(maxRate / 1000) + " kHz";
        return Kind::Unusable;
    }
    if (format == unknownFormat) {
        why = "an extensible WAV whose subformat is not a known kind of samples";
        return Kind::Unusable;
    }
    if (whole) {
        // Plain samples fill whole blocks; the compressed kinds pack at least `bits` per sample
        // (at least one; an ADPCM block's header holds fewer), which bounds their frames from above.
        const bool plain = format == 1 || format == 3 || format == 6 || format == 7;
        const uint64_t frames = plain ? dataBytes / blockAlign : dataBytes * 8 / ((bits ? bits : 1) * channels);
        const double length = double(frames) / rate;
        if (length > maxWholeSeconds) {
            why = tooLong(length);
            return Kind::Unusable;
        }
    }
    return Kind::Wav;
}

// One MPEG audio frame header: its length in bytes and the seconds it plays, or false. A free-format
// frame (no bitrate in its header) runs to wherever the next header stands, which only a search
// finds; its length is then 0.
bool mpegFrame(const unsigned char* h, size_t& length, double& duration)
{
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
        return false;
    const int version = (h[1] >> 3) & 3; // 0: 2.5, 2: 2, 3: 1
    const int layer = 4 - ((h[1] >> 1) & 3); // 1, 2 or 3
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    if (version == 1 || layer == 4 || bitrateIndex == 15 || rateIndex == 3)
        return false;
    static const int kbps[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
    };
    static const int rates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int bitrate = kbps[mpeg1 ? 0 : 1][layer - 1][bitrateIndex] * 1000;
    const int rate = rates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int padding = (h[2] >> 1) & 1;
    int samples = 1152;
    if (layer == 1) {
        samples = 384;
        length = static_cast<size_t>((12 * bitrate / rate + padding) * 4);
    } else if (layer == 3 && !mpeg1) {
        samples = 576;
        length = static_cast<size_t>(72 * bitrate / rate + padding);
    } else {
        length = static_cast<size_t>(144 * bitrate / rate + padding);
    }
    duration = double(samples) / rate;
    if (bitrateIndex == 0)
        length = 0;
    return length >= 4 || bitrateIndex == 0;
}

// An MPEG audio stream, after an ID3v2 tag if there is one: it must open with a frame header.
// For a sound decoded whole, every place where a frame header stands counts, as a decoder that
// resynchronises after junk would play it. A free-format frame counts where its header stands and
// the search goes on from the next byte: the decoder learns such a frame's length from where the
// next header is, so no byte count bounds how many it finds.
Kind mp3(const unsigned char* b, size_t size, bool whole, std::string& why)
{
    size_t at = 0;
    if (size >= 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3') {
        at = 10 + ((size_t(b[6] & 0x7F) << 21) | (size_t(b[7] & 0x7F) << 14) | (size_t(b[8] & 0x7F) << 7) |
                   size_t(b[9] & 0x7F));
        if (b[5] & 0x10) // a footer follows the tag
            at += 10;
    }
    size_t length = 0;
    double duration = 0;
    if (at + 4 > size || !mpegFrame(&b[at], length, duration))
        return Kind::Unusable;
    if (whole) {
        double total = 0;
        while (at + 4 <= size) {
            if (mpegFrame(&b[at], length, duration)) {
                total += duration;
                at += length ? length : 1;
            } else {
                ++at;
            }
        }
        if (total > maxWholeSeconds) {
            why = tooLong(total);
            return Kind::Unusable;
        }
    }
    return Kind::Mp3;
}

bool startsMpeg(const unsigned char* b, size_t size)
{
    return (size >= 3 && b[0] == 'I' && b[1] == 'D' && b[2] == '3') || (size >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0);
}

} // namespace

std::string tooLong(double s, const char* how)
{
    return seconds(s) + " s long" + how + "; a sound played once lasts at most " + seconds(maxWholeSeconds) + " s";
}

Kind inspect(const void* bytes, size_t size, bool whole, std::string& why)
{
    why.clear();
    const unsigned char* b = static_cast<const unsigned char*>(bytes);
    if (size >= 12 && std::equal(b, b + 4, "RIFF") && std::equal(b + 8, b + 12, "WAVE"))
        return wav(b, size, whole, why);
    if (startsMpeg(b, size))
        return mp3(b, size, whole, why);
    return Kind::Unusable;
}

} // namespace SoundCheck
