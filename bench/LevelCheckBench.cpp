// Checking the shipped campaign: read, layout, walls, solve and replay every level. The figure to
// watch is the time per check, which must stay under a second.
#include "LevelChecker.h"
#include "base/Seams.h"

#include <benchmark/benchmark.h>

#include <cstdio>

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

BENCHMARK_MAIN();
