// Reading a level file: time per level from 1 to 1,000 levels, and the fit to linear growth (its
// RMS says how well a straight line holds).

#include "base/Seams.h"
#include "puzzle/LevelSet.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace {

// n levels of 12 x 9 cells, each a walled corridor from start to end.
std::string levelFile(int n)
{
    std::string text = "0 120 480 360\n" + std::to_string(n) + "\n";
    for (int i = 0; i < n; ++i) {
        text += "12 9\n|cccccccccccc|\n|S000000000Ea|\n";
        for (int r = 2; r < 9; ++r)
            text += "|3aa6XX9aac0f|\n";
    }
    return text;
}

void BM_ReadLevelFile(benchmark::State& state)
{
    Seams::noWindowRecordsOnly = true;
    const int n = static_cast<int>(state.range(0));
    const std::string text = levelFile(n);
    for (auto _ : state) {
        std::istringstream in(text);
        LevelSet set(in, "bench.txt");
        benchmark::DoNotOptimize(set.count());
    }
    state.SetComplexityN(n);
    // Seconds per level, shown with an SI prefix (u: microseconds).
    state.counters["per_level"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["bytes_per_level"] = static_cast<double>(text.size()) / n;
}

BENCHMARK(BM_ReadLevelFile)->RangeMultiplier(10)->Range(1, 1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
