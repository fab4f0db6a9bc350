// The path check on a full 256 x 256 maze: one winding route through every square, and the same
// maze open (no inner walls), where the search wanders before it finds the end.

#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"
#include "puzzle/Matter.h"
#include "puzzle/Square.h"
#include "render/TextureCache.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

std::string largestMaze(bool winding)
{
    const int side = Level::largestSide;
    std::string text = "0 0 1024 1024\n1\n" + std::to_string(side) + " " + std::to_string(side) + "\n";
    const char hex[] = "0123456789abcdef";
    for (int r = 0; r < side; ++r) {
        text += '|';
        for (int c = 0; c < side; ++c) {
            int mask = 0;
            if (winding) {
                mask = 2 | 8;
                if (r + 1 < side && c == (r % 2 == 0 ? side - 1 : 0))
                    mask &= ~8;
                if (r > 0 && c == (r % 2 == 1 ? side - 1 : 0))
                    mask &= ~2;
            }
            text += c == 0 && r == 0 ? 'S' : c == 0 && r == side - 1 ? 'E' : hex[mask];
        }
        text += "|\n";
    }
    return text;
}

std::unique_ptr<LevelSet> filledMaze(bool winding)
{
    TextureCache::noWindowRecordsOnly = true;
    std::istringstream in(largestMaze(winding));
    auto set = std::make_unique<LevelSet>(in, "bench.txt");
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
    for (auto _ : state)
        benchmark::DoNotOptimize(solved = level.isSolved());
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
