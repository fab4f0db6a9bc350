#include "LevelSearch.h"
#include "MazeModel.h"
#include "SolutionReplay.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"
#include "puzzle/PlayLayout.h"
#include "base/Seams.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// What a player does to solve levels of a level file, for tests that drive the installed game
// through X input: the level tool's solution of each level asked for (counted as the game counts
// them, from 1), as clicks at window pixels of an 800 x 600 window and presses of Z, one a line:
//     click X Y
//     key z
//   player_moves FILE LEVEL...
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: player_moves FILE LEVEL...\n");
        return 2;
    }
    Seams::noWindowRecordsOnly = true;
    const LevelSet set(argv[1]);
    auto click = [](Vec3 w) {
        std::printf("click %ld %ld\n", std::lround(w.x + 400), std::lround(300 - w.y));
    };
    auto turn = [](int quarterTurns) {
        for (int i = 0; i < quarterTurns; ++i)
            std::printf("key z\n");
    };
    for (int i = 2; i < argc; ++i) {
        const int number = std::atoi(argv[i]);
        if (number < 1 || number > set.count()) {
            std::fprintf(stderr, "player_moves: %s has %d levels, not %s\n", argv[1], set.count(), argv[i]);
            return 1;
        }
        const Level& level = *set.levels[static_cast<size_t>(number - 1)];
        LevelSearch search(MazeModel::of(level));
        Solver::Solution solution;
        if (search.solver.solve(solution) != Solver::Result::Solved) {
            std::fprintf(stderr, "player_moves: level %d has no solution\n", number);
            return 1;
        }
        for (const SolutionReplay::Move& move : SolutionReplay::moves(level, solution)) {
            const playLayout::Place button = playLayout::shapeButtons[move.templateIndex];
            click(Vec3{button.x, button.y, 0});
            turn(move.turnsToCut);
            click(move.cutAt);
            turn(move.turnsToLay);
            click(move.layAt);
        }
    }
    return 0;
}
