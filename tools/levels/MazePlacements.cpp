/*
 * Lists the ways each orientation can lie inside a maze without crossing a wall, and indexes them
 * by the squares they cover. The constructor slides each orientation over the positions where its
 * width and height fit, drops those that cross a wall, and stores the rest once in all, with their
 * index under each covered square in at.
 */
#include "MazePlacements.h"

#include "puzzle/Maze.h"

#include <cstddef>

MazePlacements::MazePlacements(const PieceCatalog& catalog, int columns, int rows, const std::vector<int>& kinds)
    : at(static_cast<size_t>(columns * rows))
{
    constexpr int cellsPerPiece = PieceCatalog::cellsPerPiece;
    const auto& orientations = catalog.orientations();
    for (int oi = 0; oi < static_cast<int>(orientations.size()); ++oi) {
        const PieceCatalog::Orientation& o = orientations[oi];
        for (int bc = 0; bc + o.columns <= columns; ++bc) {
            for (int br = 0; br + o.rows <= rows; ++br) {
                Placement p{oi, {}};
                for (int i = 0; i < cellsPerPiece; ++i)
                    p.cells[i] = (bc + o.cells[i].column) * rows + br + o.cells[i].row;
                bool acrossWall = false;
                for (int i = 0; i < cellsPerPiece && !acrossWall; ++i) {
                    const PieceCatalog::Cell a = o.cells[i];
                    // Each cell looks at its own walls towards its neighbours in the piece, so a
                    // wall between two cells is found whichever of them records it.
                    const int walls = maze::wallsThatStopPlacing(kinds[static_cast<size_t>(p.cells[i])]);
                    for (const maze::Step& step : maze::neighbours) {
                        const PieceCatalog::Cell b{a.column + step.columns, a.row + step.rows};
                        for (int j = 0; j < cellsPerPiece && !acrossWall; ++j)
                            acrossWall = (walls & step.wall) && o.cells[j].column == b.column && o.cells[j].row == b.row;
                    }
                }
                if (acrossWall)
                    continue;
                const int index = static_cast<int>(all.size());
                all.push_back(p);
                for (int c : p.cells)
                    at[static_cast<size_t>(c)].push_back(index);
            }
        }
    }
}
