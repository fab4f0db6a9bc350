#pragma once

#include <cstdint>
#include <vector>

// A level told apart by what is played: its columns, rows and squares, written as the level
// writer writes a block and hashed (FNV-1a, 64 bits). Moving the level in its file, spacing,
// framing or ending its rows otherwise, writing an unknown letter for a closed square, or editing
// the header or other levels leaves its key as it was; changing a square changes it. The game's
// progress lines and the launcher's saved places both keep levels by it.
namespace LevelKey {

// kinds is indexed column * rows + row, as the reader fills it.
std::uint64_t of(int columns, int rows, const std::vector<signed char>& kinds);

} // namespace LevelKey
