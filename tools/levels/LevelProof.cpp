/*
 * Runs the solver on a level, replays what it finds through the game's code, and records the
 * outcome with the words that explain a failure. Only a solution that survives the replay becomes
 * solved; one the game turns down becomes refused, with the replay's reason.
 */
#include "LevelProof.h"

#include "LevelSearch.h"
#include "MazeModel.h"
#include "SolutionReplay.h"
#include "Wording.h"

LevelProof LevelProof::of(Level& level, double timeLimit)
{
    LevelProof proof;
    proof.timeLimit = timeLimit;
    LevelSearch search(MazeModel::of(level));
    search.solver.timeLimit = timeLimit;
    const Solver::Result result = search.solver.solve(proof.solution);
    proof.nodes = search.solver.nodes;
    proof.outOfTime = search.solver.outOfTime;
    if (result == Solver::Result::GaveUp) {
        proof.outcome = Outcome::gaveUp;
    } else if (result == Solver::Result::Unsolvable) {
        proof.outcome = Outcome::unsolvable;
        proof.reason = search.solver.reason();
    } else {
        // Takes only the verdict and its reason from the replay, so the solution, nodes and time
        // limit of the search stay in proof.
        const LevelProof replay = replayed(level, proof.solution);
        proof.outcome = replay.outcome;
        proof.reason = replay.reason;
    }
    return proof;
}

LevelProof LevelProof::replayed(Level& level, const Solver::Solution& solution)
{
    LevelProof proof;
    proof.solution = solution;
    proof.outcome = SolutionReplay::play(level, proof.solution, proof.reason) ? Outcome::solved : Outcome::refused;
    return proof;
}

LevelProof LevelProof::unsolved(bool gaveUp, const std::string& reason, bool outOfTime, long nodes, double timeLimit)
{
    LevelProof proof;
    proof.outcome = gaveUp ? Outcome::gaveUp : Outcome::unsolvable;
    proof.reason = reason;
    proof.outOfTime = outOfTime;
    proof.nodes = nodes;
    proof.timeLimit = timeLimit;
    return proof;
}

std::string LevelProof::explanation() const
{
    switch (outcome) {
    case Outcome::solved:
        return "";
    case Outcome::unsolvable:
        return notSolvable(reason);
    case Outcome::gaveUp:
        return searchGaveUp(outOfTime, timeLimit, nodes);
    case Outcome::refused:
        return refusedSolution(reason);
    }
    // Reached only by a value outside the enum; the cases above cover each outcome.
    return "";
}
