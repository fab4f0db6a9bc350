// The play screen's frame over its still layer against the same frame drawn whole, as every frame
// was drawn before the layer (Seams::framesAsBefore: every sprite blended, the depth buffer cleared
// and normals normalised, as before): a typical screen and the
// heaviest one, taken in turns in one window so that a drifting machine moves them alike. Then
// where each frame's time goes: the fragment work, the still picture, the matter and the swap.
// Run it in data/ on an X display; LP_NUM_THREADS=1 gives Mesa one rasterizer thread.
#include "HeavyScene.h"

#include "app/FrameClock.h"
#include "app/GlutCallbacks.h"
#include "app/State.h"
#include "app/View.h"
#include "base/Seams.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"
#include "puzzle/Matter.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/PlayLayout.h"
#include "puzzle/Shape.h"
#include "puzzle/Square.h"
#include "screens/Screens.h"
#include "screens/StillLayer.h"

#include "common/TestWindow.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

bool (*const offscreenOffered)() = Seams::offscreenTargets;

constexpr float frameStep = 1.0f / 60; // seconds of game time per frame

void windowManagerRefuses(int, int) {}

// The picture in a window a hundredth the size: what the frame costs beyond that is fragment work.
void shrink(bool small)
{
    Seams::resizeWindow = windowManagerRefuses;
    view.reshape(small ? playLayout::worldWidth / 10 : playLayout::worldWidth,
                 small ? playLayout::worldHeight / 10 : playLayout::worldHeight);
    Seams::resizeWindow = glutReshapeWindow;
}

// One frame as the game runs it: update, then the display callback (clear, draw, swap), or the
// same without the swap; finished before the clock is read.
void frame(bool overStill, bool swap)
{
    Seams::framesAsBefore = !overStill;
    FrameClock::delta = frameStep;
    liveMode.update();
    if (swap) {
        GlutCallbacks::display();
    } else {
        if (!overStill)
            glEnable(GL_NORMALIZE);
        if (!overStill)
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        view.clearBars();
        glPushMatrix();
        liveMode.draw();
        glPopMatrix();
        glDisable(GL_NORMALIZE);
    }
    glFinish();
    Seams::framesAsBefore = false;
}

double secondsOf(bool overStill, bool swap, int frames)
{
    const Clock::time_point begin = Clock::now();
    for (int i = 0; i < frames; ++i)
        frame(overStill, swap);
    return std::chrono::duration<double>(Clock::now() - begin).count() / frames;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// What never moves, drawn as the whole frame draws it: background, reset button, tiles, buttons.
void drawStillParts(Level& level)
{
    liveMode.background.draw();
    liveMode.resetButton.draw();
    for (const auto& column : level.squares)
        for (Square* square : column)
            square->Sprite::draw();
    for (Sprite* button : liveMode.shapeButtons)
        button->draw();
}

template <class Draw>
double secondsOfPart(Draw draw, int frames)
{
    const Clock::time_point begin = Clock::now();
    for (int i = 0; i < frames; ++i) {
        draw();
        glFinish();
    }
    return std::chrono::duration<double>(Clock::now() - begin).count() / frames;
}

const char* tag = "default";

// The two ways side by side, then each one's split.
void measure(const char* scene, Level& level, int rounds, double goal)
{
    for (int i = 0; i < 20; ++i) {
        frame(true, true);
        frame(false, true);
    }
    std::vector<double> layered, whole, ratios;
    for (int round = 0; round < rounds; ++round) {
        layered.push_back(secondsOf(true, true, 1));
        whole.push_back(secondsOf(false, true, 1));
        ratios.push_back(layered.back() / whole.back());
    }
    std::printf("%s frame (update, draw, swap): over the still layer %.3f ms, drawn whole %.3f ms, over %d rounds\n",
                scene, 1e3 * median(layered), 1e3 * median(whole), rounds);
    // The goals are for one rasterizer thread, where the fragment work is the frame.
    if (std::strcmp(tag, "lp1") == 0)
        std::printf("figure still_layer_ratio_%s_%s %.3f x <= %.2f\n", scene, tag, median(ratios), goal);
    else
        std::printf("figure still_layer_ratio_%s_%s %.3f x -\n", scene, tag, median(ratios));
    std::printf("figure still_layer_ms_%s_%s %.3f ms -\n", scene, tag, 1e3 * median(layered));
    std::printf("figure whole_frame_ms_%s_%s %.3f ms -\n", scene, tag, 1e3 * median(whole));

    const int n = std::max(10, rounds / 5);
    StillLayer copy; // a layer of the bench's own, to time the copy to the window alone
    copy.begin(view.windowWidth, view.windowHeight);
    glClear(GL_COLOR_BUFFER_BIT);
    drawStillParts(level);
    copy.end();
    const double clearing = secondsOfPart([] { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }, n);
    for (const bool overStill : {false, true}) {
        std::vector<double> full, render, narrow;
        // Each size in a run of its own: the layer is drawn again when the size changes.
        secondsOf(overStill, false, 2);
        for (int i = 0; i < n; ++i) {
            full.push_back(secondsOf(overStill, true, 1));
            render.push_back(secondsOf(overStill, false, 1));
        }
        shrink(true);
        secondsOf(overStill, false, 2);
        for (int i = 0; i < n; ++i)
            narrow.push_back(secondsOf(overStill, false, 1));
        shrink(false);
        secondsOf(overStill, false, 2);
        const double stillPart = overStill ? secondsOfPart([&] { copy.show(); }, n)
                                           : secondsOfPart([&] { drawStillParts(level); }, n);
        const double f = median(full), r = median(render), s = median(narrow);
        const double clear = overStill ? 0 : clearing; // the layer's copy covers every pixel
        const double matter = std::max(0.0, r - stillPart - clear);
        std::printf("%s split, %s: frame %.3f ms = still picture %.3f + matter and hand %.3f + clear %.3f + swap %.3f;"
                    " fragment work %.0f%% of the drawing\n",
                    scene, overStill ? "over the still layer" : "drawn whole", 1e3 * f, 1e3 * stillPart, 1e3 * matter,
                    1e3 * clear, 1e3 * std::max(0.0, f - r), 100 * (1 - s / r));
        const char* way = overStill ? "layer" : "whole";
        std::printf("figure split_%s_%s_still_ms_%s %.3f ms -\n", scene, way, tag, 1e3 * stillPart);
        std::printf("figure split_%s_%s_matter_ms_%s %.3f ms -\n", scene, way, tag, 1e3 * matter);
        std::printf("figure split_%s_%s_swap_ms_%s %.3f ms -\n", scene, way, tag, 1e3 * std::max(0.0, f - r));
        std::printf("figure split_%s_%s_fragment_percent_%s %.0f %% -\n", scene, way, tag, 100 * (1 - s / r));
    }
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = 150;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::atoi(argv[++i]);
    const char* threads = std::getenv("LP_NUM_THREADS");
    if (threads)
        tag = std::strcmp(threads, "1") == 0 ? "lp1" : "lpN";

    TestWindow::open(playLayout::worldWidth, playLayout::worldHeight);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glDisable(GL_DEPTH_TEST);
    if (!offscreenOffered()) {
        std::fprintf(stderr, "no framebuffer objects: there is no still layer to measure\n");
        return 1;
    }
    switchState(&startState);
    std::printf("renderer %s, LP_NUM_THREADS=%s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                threads ? threads : "(default)");
    Level* typical = HeavyScene::enterTypical();
    if (!typical) {
        std::fprintf(stderr, "no level to draw (run in data/)\n");
        return 1;
    }
    std::printf("typical: level %d of %d, %d x %d maze, 8 squares filled, 32 block cells, a piece in hand\n",
                liveMode.levelSet->currentIndex + 1, liveMode.levelSet->count(), typical->columns, typical->rows);
    measure("typical", *typical, rounds, 0.45);

    switchState(&liveMode); // afresh
    Level* heaviest = HeavyScene::enter();
    std::printf("heaviest: %d x %d maze, %d squares filled, the block full, a piece in hand\n", heaviest->columns,
                heaviest->rows, HeavyScene::squares);
    measure("heaviest", *heaviest, rounds, 0.50);
    std::fflush(stdout);
    std::_Exit(0);
}
