#pragma once

#include "BlockPacker.h"
#include "MazeModel.h"
#include "PieceCatalog.h"
#include "Solver.h"

// The solver for one level, with the catalog and the block packer it leans on, for one question:
// all seven templates in every quarter turn, or fewer of them, or none turned.
struct LevelSearch {
    explicit LevelSearch(const MazeModel& maze, int templateMask = PieceCatalog::allTemplates, bool quarterTurns = true);

    // Whether some solution with at most this many pieces exists: Solved, Unsolvable or GaveUp.
    Solver::Result anyWith(int pieces);

    PieceCatalog catalog;
    BlockPacker packer;
    Solver solver; // holds references to both above, so it comes after them
};
