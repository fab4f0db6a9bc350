#pragma once

#include "Solver.h"

#include <string>

class Level;

// What the tool believes of a level: the solver's fewest pieces, played through the game's own
// code before they are reported. Every command that says a level is solvable asks this.
struct LevelProof {
    enum class Outcome { solved, unsolvable, gaveUp, refused };

    // Searches the level with the time limit (seconds, 0 for none) and replays the solution found.
    // The level must be fresh (full block, empty maze); it is played on.
    static LevelProof of(Level& level, double timeLimit);
    // A solution found elsewhere, replayed through the game's own code as of() does.
    static LevelProof replayed(Level& level, const Solver::Solution& solution);
    // A search made elsewhere that ended without a solution, in the same words.
    static LevelProof unsolved(bool gaveUp, const std::string& reason, bool outOfTime, long nodes, double timeLimit);

    bool solved() const { return outcome == Outcome::solved; }
    // Why the level is not proved, in the tool's words; empty when it is.
    std::string explanation() const;

    Outcome outcome = Outcome::unsolvable;
    Solver::Solution solution; // when solved
    std::string reason;        // the solver's reason (unsolvable) or the game's refusal (refused)
    bool outOfTime = false;    // gaveUp: the time ran out, not the node budget
    long nodes = 0;            // of the search
    double timeLimit = 0;      // seconds the search had
};
