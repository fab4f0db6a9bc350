/*
 * Inflates a zlib stream held in several pieces, only as far as each read asks, moving zlib's
 * input to the next piece when the current one runs out.
 */
#include "render/ZlibStream.h"

#include <zlib.h>

// zlib inflates as it is asked, so only the rows read so far are ever held.
struct ZlibStream::State {
    const Pieces& pieces;
    size_t next = 0;
    z_stream stream{};
    bool ok = false;
};

ZlibStream::ZlibStream(const Pieces& pieces, size_t) : state(new State{pieces})
{
    state->ok = inflateInit(&state->stream) == Z_OK;
}

ZlibStream::~ZlibStream()
{
    inflateEnd(&state->stream);
    delete state;
}

bool ZlibStream::read(unsigned char* out, size_t count)
{
    z_stream& stream = state->stream;
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(count);
    while (state->ok && stream.avail_out > 0) {
        // An empty piece leaves avail_in at 0, so the loop steps past it; inflate called without
        // input could report Z_BUF_ERROR, which would fail this and later reads.
        if (stream.avail_in == 0) {
            if (state->next == state->pieces.size())
                return false;
            stream.next_in = const_cast<unsigned char*>(state->pieces[state->next].first);
            stream.avail_in = static_cast<uInt>(state->pieces[state->next].second);
            ++state->next;
            continue;
        }
        const int result = inflate(&stream, Z_NO_FLUSH);
        // The end is fine only if it fills the request: asked for 100 bytes with 60 left, this
        // returns false.
        if (result == Z_STREAM_END)
            return stream.avail_out == 0;
        if (result != Z_OK)
            state->ok = false;
    }
    return state->ok;
}

uint32_t ZlibStream::crc32(const unsigned char* bytes, size_t count)
{
    return static_cast<uint32_t>(::crc32(::crc32(0L, Z_NULL, 0), bytes, static_cast<uInt>(count)));
}
