#include "LevelSearch.h"

#include "puzzle/Level.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/Square.h"

#include <vector>

namespace {

std::vector<int> kindsOf(const Level& level)
{
    std::vector<int> kinds;
    for (int c = 0; c < level.columns; ++c)
        for (int r = 0; r < level.rows; ++r)
            kinds.push_back(level.squares[c][r]->kind);
    return kinds;
}

int squareIndex(const Level& level, const Vec2& cell)
{
    return static_cast<int>(cell.x) * level.rows + static_cast<int>(cell.y);
}

} // namespace

LevelSearch::LevelSearch(const PieceCatalog& catalog, const Level& level)
    : packer(catalog, level.matterGrid->columns, level.matterGrid->rows),
      solver(catalog, packer, level.columns, level.rows, kindsOf(level), squareIndex(level, level.startCell),
             squareIndex(level, level.endCell),
             level.matterGrid->columns * level.matterGrid->rows / PieceCatalog::cellsPerPiece)
{
}
