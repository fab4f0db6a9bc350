#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>

// Pictures and zlib streams made byte by byte for the picture tests, with zlib as the oracle: the
// checks under test never make their own.
namespace pngbytes {

// The value's last `bytes` bytes, most significant first.
inline std::string bigEndian(uint32_t v, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

inline std::string chunk(const std::string& type, const std::string& data)
{
    const std::string named = type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(named.data()), static_cast<uInt>(named.size()));
    return bigEndian(static_cast<uint32_t>(data.size()), 4) + named + bigEndian(static_cast<uint32_t>(crc), 4);
}

inline std::string deflated(const std::string& raw, int level = 9)
{
    uLongf size = compressBound(raw.size());
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size(), level);
    out.resize(size);
    return out;
}

// A PNG of the given header whose chunks before the pixels are `before` and whose pixel data is
// the rows (each with its filter byte) deflated, or `data` as it stands.
inline std::string png(uint32_t width, uint32_t height, int depth, int colourType, const std::string& before,
                const std::string& rows, int interlace = 0, const std::string* data = nullptr)
{
    const std::string header = bigEndian(width, 4) + bigEndian(height, 4) + static_cast<char>(depth) +
                               static_cast<char>(colourType) + std::string(2, '\0') + static_cast<char>(interlace);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + before +
           chunk("IDAT", data ? *data : deflated(rows)) + chunk("IEND", "");
}

} // namespace pngbytes
