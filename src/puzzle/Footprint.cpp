/*
 * Pairs shape cells with grid cells, searching the list so far before each addition so that no
 * grid cell is entered twice.
 */
#include "puzzle/Footprint.h"

bool Footprint::add(int shapeColumn, int shapeRow, int gridColumn, int gridRow)
{
    if (covers(gridColumn, gridRow))
        return false;
    cells.push_back(Cell{shapeColumn, shapeRow, gridColumn, gridRow});
    return true;
}

bool Footprint::covers(int gridColumn, int gridRow) const
{
    for (const Cell& cell : cells)
        if (cell.gridColumn == gridColumn && cell.gridRow == gridRow)
            return true;
    return false;
}
