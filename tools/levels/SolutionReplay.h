#pragma once

#include "Solver.h"

#include <string>

class Level;

// Plays a solution through the game's own code: each template turned with quarter turns and
// aimed over the block, MatterGrid::cut, the piece turned and carried over the maze,
// Level::place, and Level::isSolved after every piece. A solution the game would refuse is
// never reported as one.
class SolutionReplay {
public:
    // The level must be fresh (full block, empty maze); it is played on. False with the reason
    // when the game refuses a step or the level ends up unsolved or solved early.
    static bool play(Level& level, const Solver::Solution& solution, std::string& why);
};
