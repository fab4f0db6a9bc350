// Making one 8 x 8 level of exactly 8 fewest pieces, as `generate --size 8 --pieces 8` does it:
// drafts, the solver's verdict on each, then the game's reader, checks and a replay of the level
// kept. Each iteration asks a new seed, so the figure is the mean over many drafts' luck. The
// goal is under a second on one core.
#include "Arguments.h"
#include "GenerateCommand.h"
#include "base/Seams.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

void generate(benchmark::State& state, const char* grade)
{
    Seams::noWindowRecordsOnly = true;
    std::FILE* sink = std::fopen("/dev/null", "w");
    long seed = 1;
    int failed = 0;
    for (auto _ : state) {
        std::string words[] = {"--size", "8", "--pieces", "8", "--seed", std::to_string(seed++), "--grade", grade ? grade : ""};
        char* argv[8];
        for (int i = 0; i < 8; ++i)
            argv[i] = &words[i][0];
        Arguments arguments(grade ? 8 : 6, argv, GenerateCommand::valueOptions());
        failed += GenerateCommand(sink, sink).run(arguments) != 0;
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
    generate(state, "15");
}

} // namespace

BENCHMARK(eightByEightOfEight)->Unit(benchmark::kMillisecond);
BENCHMARK(eightByEightOfEightGraded)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
