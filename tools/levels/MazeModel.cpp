#include "MazeModel.h"

#include "puzzle/Level.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/Square.h"

MazeModel MazeModel::of(const Level& level)
{
    MazeModel m;
    m.columns = level.columns;
    m.rows = level.rows;
    for (int c = 0; c < level.columns; ++c)
        for (int r = 0; r < level.rows; ++r)
            m.kinds.push_back(level.squares[c][r]->kind);
    m.start = static_cast<int>(level.startCell.x) * level.rows + static_cast<int>(level.startCell.y);
    m.end = static_cast<int>(level.endCell.x) * level.rows + static_cast<int>(level.endCell.y);
    m.blockColumns = level.matterGrid->columns;
    m.blockRows = level.matterGrid->rows;
    return m;
}

std::vector<int> MazeModel::placeWalls() const
{
    std::vector<int> walls;
    for (int kind : kinds)
        walls.push_back(kind < Square::closed ? kind : kind == Square::closed ? 0 : 10);
    return walls;
}
