#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// FNV-1a over bytes, written as 16 hex digits: how a level, a level file or a file name is told from
// another, by the game and the launcher alike. Saved places hold these digits, so they must not change.
constexpr std::uint64_t fnvStart = 14695981039346656037ull;

inline void fnvAdd(std::uint64_t& h, const char* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        h ^= static_cast<unsigned char>(bytes[i]);
        h *= 1099511628211ull;
    }
}

inline std::string fnvDigits(std::uint64_t h)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}
