#include "sound/Fsound.h"
#include "sound/SoundBank.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <unistd.h>

// The game registers its 90 s track during static construction, before the window opens. Loading
// it as a stream only opens the file; decoding it whole is what the window would wait for.
namespace {

void openTrackAsLoop(benchmark::State& state)
{
    FSOUND_Init(44100, 32, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(FSOUND_Sample_Load(0, SOUND_LONG_TRACK, fsoundRepeat, 0, 0));
    FSOUND_Close();
}
BENCHMARK(openTrackAsLoop)->Unit(benchmark::kMillisecond);

void decodeTrackWhole(benchmark::State& state)
{
    FSOUND_Init(44100, 32, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(FSOUND_Sample_Load(0, SOUND_LONG_TRACK, fsoundOnce, 0, 0));
    FSOUND_Close();
}
BENCHMARK(decodeTrackWhole)->Unit(benchmark::kMillisecond);

// The whole start-up of the game's bank and its teardown at exit: init, five loads, the music.
void bankStartUpAndExit(benchmark::State& state)
{
    for (auto _ : state) {
        SoundBank bank;
        bank.init();
        bank.loadLoop(SOUND_LONG_TRACK, "bg");
        bank.loadSound(SOUND_FIXTURES "/sounds/level.wav", "level");
        bank.loadSound(SOUND_FIXTURES "/sounds/cut.wav", "cut");
        bank.loadSound(SOUND_FIXTURES "/sounds/place.wav", "place");
        bank.loadSound(SOUND_FIXTURES "/sounds/button.wav", "button");
        benchmark::DoNotOptimize(bank.play("bg"));
    }
}
BENCHMARK(bankStartUpAndExit)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The bank's load lines would drown the table.
    if (!freopen("/dev/null", "w", stdout))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
