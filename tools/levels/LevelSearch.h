#pragma once

#include "BlockPacker.h"
#include "Solver.h"

class Level;
class PieceCatalog;

// The solver for one level of the game, with the block packer it leans on: the one place that
// turns a built Level into what the solver reads.
struct LevelSearch {
    // The catalog must outlive the search; the level is only read here.
    LevelSearch(const PieceCatalog& catalog, const Level& level);

    BlockPacker packer;
    Solver solver; // holds a reference to packer, so it comes after it
};
