// Checking the shipped campaign: read, layout, walls, solve and replay every level. The figure to
// watch is the time per check, which must stay under a second. Beside it, the rung of every level
// by the player's solver, which a generator asks of each draft: its ratio to the check is the
// figure to watch there, below one (about 0.65 when it was written: 0.3 ms a level).
#include "LevelChecker.h"
#include "MazeModel.h"
#include "PlayerSolver.h"
#include "base/Seams.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

static void checkCampaign(benchmark::State& state)
{
    Seams::noWindowRecordsOnly = true;
    std::FILE* sink = std::fopen("/dev/null", "w");
    int status = 0;
    for (auto _ : state) {
        LevelChecker checker(sink);
        status |= checker.check(ORVANDEL_SOURCE_DIR "/data/level.txt");
    }
    std::fclose(sink);
    state.counters["failed"] = status;
    state.counters["budget_used"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(checkCampaign)->Unit(benchmark::kMillisecond);

static void rungsOfTheCampaign(benchmark::State& state)
{
    Seams::noWindowRecordsOnly = true;
    LevelSet set(ORVANDEL_SOURCE_DIR "/data/level.txt");
    std::vector<MazeModel> mazes;
    for (const Level* level : set.levels)
        mazes.push_back(MazeModel::of(*level));
    int unsolved = 0;
    for (auto _ : state) {
        for (const MazeModel& maze : mazes) {
            PlayerSolver player(maze);
            unsolved += !player.solve().solved();
        }
    }
    state.counters["unsolved"] = unsolved;
}
BENCHMARK(rungsOfTheCampaign)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
