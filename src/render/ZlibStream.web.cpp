#include "render/ZlibStream.h"

#include "render/StbImage.h"

#include <cstring>

namespace {

// A stream may run on past the rows by as much as one deflate step writes at once (a stored
// block), so a step that crosses the promised size is taken whole.
constexpr size_t slack = 65535 + 258;
// Bytes of zeros after the stream, for stb_image to look ahead into.
constexpr size_t guard = 8;

uint32_t adler32(const unsigned char* bytes, size_t count)
{
    uint32_t a = 1, b = 0;
    while (count > 0) {
        // 5552 bytes are the most whose sums cannot overflow before the modulo.
        const size_t run = count < 5552 ? count : 5552;
        for (size_t i = 0; i < run; ++i) {
            a += bytes[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
        bytes += run;
        count -= run;
    }
    return (b << 16) | a;
}

uint32_t bigEndian32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

} // namespace

// The whole stream is inflated at the first read, into at most the promised size and the slack
// (stopping there means the rows are all in), and the reads hand it out. What zlib refuses, this
// refuses: a stream that breaks, ends before the rows or ends, within them or just after, with the
// wrong Adler-32; a stream missing its Adler-32 is let through, as zlib lets it through once the
// rows are read.
struct ZlibStream::State {
    State(const Pieces& pieces, size_t promised) : pieces(pieces), promised(promised) {}

    const Pieces& pieces;
    size_t promised;
    bool made = false;
    std::vector<unsigned char> bytes;
    size_t usable = 0;          // bytes that may be handed out
    bool checksumWrong = false; // the read that reaches the end of the stream fails
    size_t at = 0;

    void make()
    {
        made = true;
        std::vector<unsigned char> joined;
        for (const auto& piece : pieces)
            joined.insert(joined.end(), piece.first, piece.first + piece.second);
        // zlib takes no window larger than 32 KB; stb_image does not look.
        if (joined.size() < 2 || (joined[0] >> 4) > 7)
            return;
        // stb_image gives up on a code it cannot see 16 bits of, where zlib decodes as far as the
        // bytes go: zeros past the end let it decode the last codes of a stream without its
        // Adler-32, and add nothing to the rows of a stream cut short.
        const size_t length = joined.size();
        joined.resize(length + guard, 0);
        bytes.resize(promised + slack);
        const StbImage::Inflated made = StbImage::inflate(joined.data(), joined.size(), bytes.data(), bytes.size());
        usable = made.produced;
        // The stream's checksum follows its last block, if the data holds it; a read that reaches
        // the stream's end fails on a wrong one, as zlib checks it on reaching the end.
        if (made.finished && made.end + 4 <= length)
            checksumWrong = adler32(bytes.data(), made.produced) != bigEndian32(&joined[made.end]);
    }
};

ZlibStream::ZlibStream(const Pieces& pieces, size_t promised) : state(new State(pieces, promised))
{
}

ZlibStream::~ZlibStream()
{
    delete state;
}

bool ZlibStream::read(unsigned char* out, size_t count)
{
    if (!state->made)
        state->make();
    if (count > state->usable - state->at)
        return false;
    if (state->checksumWrong && state->at + count == state->usable)
        return false;
    std::memcpy(out, state->bytes.data() + state->at, count);
    state->at += count;
    return true;
}

uint32_t ZlibStream::crc32(const unsigned char* bytes, size_t count)
{
    static uint32_t table[256];
    static bool built = false;
    if (!built) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        built = true;
    }
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i)
        c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}
