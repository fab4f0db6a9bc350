#pragma once

#include "Solver.h"
#include "math/Vec3.h"

#include <string>
#include <vector>

class Level;

// Plays a solution through the game's own code: each template turned with quarter turns and
// aimed over the block, MatterGrid::cut, the piece turned and carried over the maze,
// Level::place, and Level::isSolved after every piece. A solution the game would refuse is
// never reported as one.
class SolutionReplay {
public:
    // One piece as a player makes it: the template's button, Z pressed turnsToCut times, the
    // shape in hand brought to cutAt and a click; Z pressed turnsToLay times, the piece brought to
    // layAt and a click. Points are world units, where the play screen puts the shape in hand.
    struct Move {
        int templateIndex; // shape button templateIndex + 1
        int turnsToCut;
        Vec3 cutAt;
        int turnsToLay;
        Vec3 layAt;
    };

    // The moves for the solution, from the level's templates as they stand (unturned on a level
    // just read).
    static std::vector<Move> moves(const Level& level, const Solver::Solution& solution);

    // The level must be fresh (full block, empty maze); it is played on, move by move as above.
    // False with the reason when the game refuses a step or the level ends up unsolved or solved
    // early.
    static bool play(Level& level, const Solver::Solution& solution, std::string& why);
};
