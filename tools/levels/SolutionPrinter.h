#pragma once

#include "Solver.h"

#include <string>

class Level;

// A solution as text: the maze with its walls and the pieces lettered in laying order, the block
// with the slots each piece is cut from, and one line per piece telling both moves.
class SolutionPrinter {
public:
    // The level supplies the maze (kinds and walls) and the block's size; it is only read.
    static std::string print(const Level& level, const Solver::Solution& solution);
};
