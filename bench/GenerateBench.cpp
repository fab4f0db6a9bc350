// Making one 8 x 8 level of exactly 8 fewest pieces, as `generate --size 8 --pieces 8` does it:
// drafts, the solver's verdict on each, then the game's reader, checks and a replay of the level
// kept. Each iteration asks a new seed, so the figure is the mean over many drafts' luck. The
// goal is under a second on one core.
#include "GenerateCommand.h"
#include "render/TextureCache.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

void generate(benchmark::State& state, const char* grade)
{
    TextureCache::decoding = false;
    std::FILE* sink = std::fopen("/dev/null", "w");
    long seed = 1;
    int failed = 0;
    for (auto _ : state) {
        const std::string seedText = std::to_string(seed++);
        const char* args[] = {"--size", "8", "--pieces", "8", "--seed", seedText.c_str(), grade ? "--grade" : nullptr, grade};
        failed += GenerateCommand(sink, sink).run(grade ? 8 : 6, args) != 0;
    }
    std::fclose(sink);
    state.counters["failed"] = failed;
}

void eightByEightOfEight(benchmark::State& state)
{
    generate(state, nullptr);
}

// The same with a grade asked for, which grades every draft that has the right pieces.
void eightByEightOfEightGraded(benchmark::State& state)
{
    generate(state, "12");
}

} // namespace

BENCHMARK(eightByEightOfEight)->Unit(benchmark::kMillisecond);
BENCHMARK(eightByEightOfEightGraded)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
