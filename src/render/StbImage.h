#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Debian's stb_image, built once for the browser, which has neither DevIL nor zlib: its PNG and
// JPEG decoders for the pictures, and its inflater for the picture check. Everything it allocates
// for one picture is held to a budget set by the picture's size, so a file that passes the check
// but would inflate further than its header says fails to decode rather than fill the memory.
//
// Limits: stb_image's inflater reports how far it got only per deflate block and at the edge of
// its output, so a stream broken midway shows fewer good bytes than zlib would find.
namespace StbImage {

// A decoded picture, top row first, 8 bits a channel: 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA.
struct Pixels {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<unsigned char> bytes;
};

// Decodes a whole PNG or JPEG; false when stb_image cannot, or would need more than the budget.
bool decode(const std::string& file, Pixels& out);

// What one zlib stream made.
struct Inflated {
    size_t produced = 0;  // bytes written to out
    bool finished = false; // the stream's last block was reached
    size_t end = 0;        // once finished: where its deflate data ended in the input (the Adler-32 follows)
};

// Inflates a zlib stream (header, deflate data) into at most outSize bytes of out.
Inflated inflate(const unsigned char* in, size_t inSize, unsigned char* out, size_t outSize);

} // namespace StbImage
