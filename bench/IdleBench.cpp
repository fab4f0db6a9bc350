// The running game left alone on the play screen (or the start screen): GLUT's own loop with the
// game's callbacks, its swap interval and its frame pacing, for a few seconds. Reports frames per
// second and the share of one core the process used (every thread, the GL driver's included).
// Run it in data/ on an X display: bench_idle [seconds] [play|start].
#include "app/FrameLoop.h"
#include "app/GameWindow.h"
#include "app/GlutCallbacks.h"
#include "app/State.h"
#include "screens/Screens.h"

#include <GL/freeglut.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

long frames = 0;
Clock::time_point begin;   // when counting started
double cpuAtBegin = 0;     // seconds of CPU time used by then
const char* swapControl = nullptr; // the extension that set the swap interval, or null
double runSeconds = 3;     // seconds counted
bool onStart = false;      // the start screen rather than the play screen

double cpuSeconds()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_utime.tv_sec + use.ru_stime.tv_sec + 1e-6 * (use.ru_utime.tv_usec + use.ru_stime.tv_usec);
}

void display()
{
    GlutCallbacks::display();
    ++frames;
}

void startCounting(int)
{
    frames = 0;
    begin = Clock::now();
    cpuAtBegin = cpuSeconds();
}

void report(int)
{
    const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
    const double cpu = cpuSeconds() - cpuAtBegin;
    std::printf("swap interval through %s\n", swapControl ? swapControl : "nothing (none offered)");
    const char* screen = onStart ? "start" : "play";
    std::printf("idle %s screen: %.0f frames per second, %.0f%% of one core over %.1f s\n", screen, frames / wall,
                100 * cpu / wall, wall);
    const char* threads = std::getenv("LP_NUM_THREADS");
    const bool oneThread = threads && std::strcmp(threads, "1") == 0;
    if (!onStart && !oneThread) {
        std::printf("figure idle_fps %.0f fps <= 62\n", frames / wall);
        std::printf("figure idle_cpu_percent %.0f %% -\n", 100 * cpu / wall);
    } else {
        std::printf("figure idle_%s_fps%s %.0f fps -\n", screen, oneThread ? "_lp1" : "", frames / wall);
        std::printf("figure idle_%s_core%s %.3f core %s\n", screen, oneThread ? "_lp1" : "", cpu / wall,
                    !oneThread ? "-" : onStart ? "<= 0.10" : "<= 0.40");
    }
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1)
        runSeconds = std::atof(argv[1]);
    onStart = argc > 2 && std::strcmp(argv[2], "start") == 0;
    GameWindow::open(argc, argv);
    glutDisplayFunc(display);
    switchState(&startState);
    swapControl = GameWindow::setFixedState();
    if (!onStart)
        switchState(&liveMode);
    FrameLoop::start(swapControl != nullptr);
    glutTimerFunc(1000, startCounting, 0);
    glutTimerFunc(1000 + static_cast<unsigned>(runSeconds * 1000), report, 0);
    glutMainLoop();
    return 0;
}
