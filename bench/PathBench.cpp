// The path check on a full 256 x 256 maze: one winding route through every square, and the same
// maze open (no inner walls), where the search wanders before it finds the end.

#include "base/Seams.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"
#include "puzzle/LevelWriter.h"
#include "puzzle/Maze.h"
#include "puzzle/Matter.h"
#include "puzzle/Square.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Writes the maze as level text, so it passes through the same reader as any level file.
std::string largestMaze(bool winding)
{
    const int side = Level::largestSide;
    std::vector<int> kinds(static_cast<size_t>(side * side));
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            int mask = maze::noWalls;
            if (winding) {
                // Each row is a corridor, joined to the next at alternating ends. A passage needs
                // both sides opened: row 0 loses its bottom wall at the right end, and row 1 its
                // top wall there.
                mask = maze::topWall | maze::bottomWall;
                if (r + 1 < side && c == (r % 2 == 0 ? side - 1 : 0))
                    mask &= ~maze::bottomWall;
                if (r > 0 && c == (r % 2 == 1 ? side - 1 : 0))
                    mask &= ~maze::topWall;
            }
            // Kinds are stored column by column. Since the side is even, the last row runs
            // leftwards, so the route ends in column 0.
            kinds[static_cast<size_t>(c * side + r)] = c == 0 && r == 0 ? maze::start : c == 0 && r == side - 1 ? maze::end : mask;
        }
    }
    return LevelWriter::header(Vec3{0, 0, 0}, Vec3{1024, 1024, 0}, 1) + LevelWriter::block(side, side, kinds);
}

std::unique_ptr<LevelSet> filledMaze(bool winding)
{
    Seams::noWindowRecordsOnly = true;
    std::istringstream in(largestMaze(winding));
    auto set = std::make_unique<LevelSet>(in, "bench.txt");
    // Every square gets matter, start and end included, so the walls alone decide the path.
    for (auto& column : set->levels[0]->squares)
        for (Square* square : column)
            square->setOccupant(new Matter());
    return set;
}

void BM_PathCheck(benchmark::State& state)
{
    const bool winding = state.range(0) != 0;
    const auto set = filledMaze(winding);
    const Level& level = *set->levels[0];
    bool solved = false;
    // Storing the result and passing it on keeps the compiler from dropping the call.
    for (auto _ : state)
        benchmark::DoNotOptimize(solved = level.isSolved());
    // An unsolved maze is reported as an error, so its time is not mistaken for a valid one.
    if (!solved)
        state.SkipWithError("the maze should be solved");
    state.SetLabel(winding ? "winding route, 65536 squares deep" : "open maze");
    // Seconds per square, shown with an SI prefix (n: nanoseconds).
    state.counters["per_square"] =
        benchmark::Counter(65536, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_PathCheck)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
