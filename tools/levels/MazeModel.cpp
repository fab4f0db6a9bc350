/*
 * Copies what a search needs from a Level into flat values, with squares numbered column by
 * column.
 */
#include "MazeModel.h"

#include "puzzle/Level.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/Square.h"

MazeModel MazeModel::of(const Level& level)
{
    MazeModel m;
    m.columns = level.columns;
    m.rows = level.rows;
    // Columns are the outer loop so that push order matches index below: with 5 rows, square (2,3)
    // is entry 13.
    for (int c = 0; c < level.columns; ++c)
        for (int r = 0; r < level.rows; ++r)
            m.kinds.push_back(level.squares[c][r]->kind);
    auto index = [&](const Vec2& cell) { return static_cast<int>(cell.x) * level.rows + static_cast<int>(cell.y); };
    m.start = index(level.startCell);
    m.end = index(level.endCell);
    m.blockColumns = level.matterGrid->columns;
    m.blockRows = level.matterGrid->rows;
    return m;
}
