// The play screen's own work per frame: State::update on the heaviest scene, without a window.
// Under callgrind, run it with --frames N and 2N and --toggle-collect='*runFrames*': the difference
// of the two counts over N is the instructions of one frame, start-up and exit cancelled out.
// Without --frames it times a long run and prints nanoseconds per frame. Run it in data/.
#include "HeavyScene.h"

#include "app/FrameClock.h"
#include "app/State.h"
#include "base/Seams.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

__attribute__((noinline)) void runFrames(int frames)
{
    for (int i = 0; i < frames; ++i) {
        FrameClock::delta = 1.0f / 60; // seconds
        currentState->update();
    }
}

} // namespace

int main(int argc, char** argv)
{
    int frames = 0;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0)
            frames = std::atoi(argv[++i]);
    // No window: records are made and shared, nothing is decoded.
    Seams::noWindowRecordsOnly = true;
    if (!HeavyScene::enter()) {
        std::fprintf(stderr, "no level (run in data/)\n");
        return 1;
    }
    if (frames > 0) {
        runFrames(frames);
        std::printf("ran %d frames\n", frames);
        return 0;
    }
    runFrames(1000);
    const int timed = 200000;
    const auto begin = std::chrono::steady_clock::now();
    runFrames(timed);
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count() / timed;
    std::printf("figure update_ns %.0f ns -\n", ns);
    return 0;
}
