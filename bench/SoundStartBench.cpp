#include "sound/Fsound.h"
#include "sound/GameSounds.h"
#include "sound/SoundBank.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>

// The game registers its 90 s track during static construction, before the window opens. Loading
// it as a stream only opens the file; decoding it whole is what the window would wait for.
namespace {

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void openTrackAsLoop(benchmark::State& state)
{
    FSOUND_Init(44100, 32, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(FSOUND_Sample_Load(0, SOUND_LONG_TRACK, fsoundRepeat, 0, 0));
    FSOUND_Close();
}
BENCHMARK(openTrackAsLoop)->Unit(benchmark::kMillisecond);

// Reports how many times longer the whole decode takes than opening the stream.
void decodeTrackWhole(benchmark::State& state)
{
    FSOUND_Init(44100, 32, 0);
    double streamed = 0;
    constexpr int opens = 20;
    for (int i = 0; i < opens; ++i) {
        const auto start = std::chrono::steady_clock::now();
        FSOUND_Sample_Load(0, SOUND_LONG_TRACK, fsoundRepeat, 0, 0);
        streamed += millisecondsSince(start) / opens;
    }
    double whole = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(FSOUND_Sample_Load(0, SOUND_LONG_TRACK, fsoundOnce, 0, 0));
        whole += millisecondsSince(start);
    }
    FSOUND_Close();
    state.counters["stream_ms"] = streamed;
    state.counters["whole_per_stream"] = whole / state.iterations() / streamed;
}
BENCHMARK(decodeTrackWhole)->Unit(benchmark::kMillisecond);

// What the game does before main: init, five loads with the long track, the music starts.
// The teardown at exit is timed apart.
void bankStartUp(benchmark::State& state)
{
    double exitMilliseconds = 0;
    for (auto _ : state) {
        SoundBank* bank = new SoundBank;
        bank->init();
        for (const GameSounds::Entry& entry : GameSounds::entries) {
            // The fixtures hold the game's folder layout; "./sounds/x.wav" is found at fixtures/sounds/x.wav.
            const std::string path = std::string(SOUND_FIXTURES) + (entry.path + 1);
            GameSounds::registerEntry(*bank, entry, entry.repeats ? SOUND_LONG_TRACK : path.c_str());
        }
        benchmark::DoNotOptimize(bank->play(GameSounds::track));
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        delete bank;
        exitMilliseconds += millisecondsSince(start);
        state.ResumeTiming();
    }
    state.counters["exit_ms"] = exitMilliseconds / state.iterations();
}
BENCHMARK(bankStartUp)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The bank's load lines would drown the table.
    if (!freopen("/dev/null", "w", stdout))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    reporter.SetOutputStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
