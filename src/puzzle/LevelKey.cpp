/*
 * Copies the kinds into the ints LevelWriter::block takes and hashes the text it returns, so
 * changing the writer's layout changes the keys as well.
 */
#include "puzzle/LevelKey.h"

#include "base/Fnv.h"
#include "puzzle/LevelWriter.h"

#include <string>

namespace LevelKey {

std::uint64_t of(int columns, int rows, const std::vector<signed char>& kinds)
{
    const std::string block = LevelWriter::block(columns, rows, std::vector<int>(kinds.begin(), kinds.end()));
    std::uint64_t h = fnvStart;
    fnvAdd(h, block.data(), block.size());
    return h;
}

} // namespace LevelKey
