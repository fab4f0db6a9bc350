#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// A PNG's pixel data, one zlib stream split over its IDAT chunks, inflated a piece at a time in
// order, and the checksum every chunk carries. The desktop inflates with zlib (ZlibStream.cpp); the
// browser has no zlib and inflates with stb_image's inflater, checking the stream's Adler-32 and
// the chunks' CRC-32 itself (ZlibStream.web.cpp). Either way the stream yields at most what the
// picture's header promises and a little more, never what a small file could make of gigabytes.
class ZlibStream {
public:
    using Pieces = std::vector<std::pair<const unsigned char*, size_t>>;

    // pieces: the stream's parts in order, not owned, kept alive by the caller while this reads
    // them; promised: the bytes the header's rows take, filter bytes included.
    ZlibStream(const Pieces& pieces, size_t promised);
    ~ZlibStream();
    ZlibStream(const ZlibStream&) = delete;
    ZlibStream& operator=(const ZlibStream&) = delete;

    // Fills out with exactly count more bytes of the inflated stream, or returns false: the stream
    // is broken, ends before them, or ends with a checksum that does not match what it held.
    bool read(unsigned char* out, size_t count);

    // The CRC-32 of the bytes, as a PNG chunk's last four bytes hold it for its type and data.
    static uint32_t crc32(const unsigned char* bytes, size_t count);

private:
    struct State;
    State* state; // owned
};
