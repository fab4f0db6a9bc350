/*
 * Joins a catalog, a block packer and a solver for one maze, and turns a walk over its solutions
 * into a yes, no or gave-up answer.
 */
#include "LevelSearch.h"

LevelSearch::LevelSearch(const MazeModel& maze, int templateMask, bool quarterTurns)
    : catalog(templateMask, quarterTurns), packer(catalog, maze.blockColumns, maze.blockRows),
      solver(catalog, packer, maze.columns, maze.rows, maze.kinds, maze.start, maze.end, maze.mostPieces())
{
}

Solver::Result LevelSearch::anyWith(int pieces)
{
    // Stopped at the first set visited: there is one.
    switch (solver.each(pieces, [](const std::vector<Solver::Piece>&) { return false; })) {
    case Solver::Walk::stopped:
        return Solver::Result::Solved;
    // The walk ended without a visit, since the first would have stopped it.
    case Solver::Walk::all:
        return Solver::Result::Unsolvable;
    default:
        return Solver::Result::GaveUp;
    }
}
