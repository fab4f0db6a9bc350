// From process start to the splash on screen: the game against the least program that shows the
// same picture in the same window, started in turns. A program counts as up when a row of its
// window reads back as the picture it settles on. Needs an X display; run it in data/.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

Display* display = nullptr; // the bench's own connection, open for the whole run

int ignoreErrors(Display*, XErrorEvent*)
{
    return 0; // a window that goes away between the query and the read is expected
}

Window findOrvandel()
{
    Window root = DefaultRootWindow(display);
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            if (XFetchName(display, children[i], &name) && name) {
                if (std::strcmp(name, "Orvandel") == 0)
                    found = children[i];
                XFree(name);
            }
        }
        if (children)
            XFree(children);
    }
    return found;
}

// The middle row of the window, less 16 pixels at either end, or empty while it cannot be read.
std::vector<int> middleRow(Window w)
{
    std::vector<int> row;
    // Read from the root: a window without a manager sits a pixel off the screen's edge, and
    // XGetImage refuses a window that is not wholly on screen.
    int x0 = 0;
    int y0 = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display, w, DefaultRootWindow(display), 16, 300, &x0, &y0, &child))
        return row;
    XImage* image = XGetImage(display, DefaultRootWindow(display), x0, y0, 768, 1, AllPlanes, ZPixmap);
    if (!image)
        return row;
    row.reserve(768 * 3);
    for (int x = 0; x < 768; ++x) {
        const unsigned long p = XGetPixel(image, x, 0);
        row.push_back(static_cast<int>((p >> 16) & 0xff));
        row.push_back(static_cast<int>((p >> 8) & 0xff));
        row.push_back(static_cast<int>(p & 0xff));
    }
    XDestroyImage(image);
    return row;
}

double distance(const std::vector<int>& a, const std::vector<int>& b)
{
    if (a.size() != b.size() || a.empty())
        return 1e9;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(a[i] - b[i]);
    return sum / a.size();
}

pid_t launch(const char* program)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int sink = open("/dev/null", O_WRONLY);
        dup2(sink, 1);
        dup2(sink, 2);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

void stop(pid_t pid)
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // The server drops the window once it notices the closed connection.
    while (findOrvandel())
        usleep(1000);
}

// Seconds from the start of the program until its window shows the reference row; with no
// reference, waits a while and takes the row as the reference.
double timeToPicture(const char* program, std::vector<int>& reference)
{
    const auto begin = Clock::now();
    const pid_t pid = launch(program);
    double seconds = -1;
    for (;;) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
        if (elapsed > 20)
            break;
        if (const Window w = findOrvandel()) {
            if (reference.empty()) {
                if (elapsed > 3) {
                    reference = middleRow(w);
                    if (!reference.empty())
                        seconds = elapsed;
                    break;
                }
            } else if (distance(middleRow(w), reference) < 4) {
                seconds = elapsed;
                break;
            }
        }
        usleep(500);
    }
    stop(pid);
    return seconds;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s GAME SPLASH [RUNS]   (in data/, on an X display)\n", argv[0]);
        return 2;
    }
    const char* game = argv[1];
    const char* splash = argv[2];
    const int runs = argc > 3 ? std::atoi(argv[3]) : 15;
    display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);

    std::vector<int> gameRow, splashRow;
    timeToPicture(game, gameRow);
    timeToPicture(splash, splashRow);
    std::printf("picture check: the two splash rows differ by %.2f of 255 on average\n", distance(gameRow, splashRow));

    std::vector<double> gameTimes, splashTimes, ratios;
    for (int i = 0; i < runs; ++i) {
        const bool gameFirst = i % 2 == 0;
        const double a = timeToPicture(gameFirst ? game : splash, gameFirst ? gameRow : splashRow);
        const double b = timeToPicture(gameFirst ? splash : game, gameFirst ? splashRow : gameRow);
        const double g = gameFirst ? a : b;
        const double s = gameFirst ? b : a;
        if (g > 0 && s > 0) {
            gameTimes.push_back(g);
            splashTimes.push_back(s);
            ratios.push_back(g / s);
        }
    }
    std::printf("start-up to the splash: game %.1f ms, least program %.1f ms, median of %zu pairs\n",
                1e3 * median(gameTimes), 1e3 * median(splashTimes), ratios.size());
    std::printf("figure startup_ratio %.3f x <= 1.5\n", median(ratios));
    std::printf("figure startup_game_ms %.1f ms -\n", 1e3 * median(gameTimes));
    std::printf("figure startup_least_ms %.1f ms -\n", 1e3 * median(splashTimes));
    XCloseDisplay(display);
    return ratios.empty() ? 1 : 0;
}
