#include "app/FrameLoop.h"

#include "app/FrameClock.h"
#include "app/GlutCallbacks.h"
#include "app/State.h"

#include <GL/freeglut.h>
#include <emscripten/html5.h>

#include <cstdint>

// The page's frames: a moving screen runs one frame at each of the browser's animation frames,
// which follow the display and stop while the page cannot be seen; a still screen draws only when
// its picture may have changed. The browser paces every frame, so there is no timer and nothing
// to count.
namespace FrameLoop {

namespace {

bool started = false;
Mode current = Mode::Off;
State* drawnFor = nullptr;
int stillFramesOwed = 0;
// Each animation-frame loop carries the generation it was started in and ends once it is old.
intptr_t generation = 0;

EM_BOOL animationFrame(double, void* loop)
{
    if (!started || current != Mode::Idle || reinterpret_cast<intptr_t>(loop) != generation)
        return EM_FALSE;
    GlutCallbacks::idle(); // the frame it asks for is drawn at the next animation frame
    return current == Mode::Idle && reinterpret_cast<intptr_t>(loop) == generation;
}

Mode wanted()
{
    if (!currentState || currentState->still)
        return Mode::Still;
    return Mode::Idle;
}

} // namespace

void start(bool)
{
    started = true;
    sync();
}

void stop()
{
    ++generation;
    started = false;
    current = Mode::Off;
    stillFramesOwed = 0;
    drawnFor = nullptr;
}

void sync()
{
    if (!started)
        return;
    const Mode next = wanted();
    const bool newScreen = currentState != drawnFor;
    drawnFor = currentState;
    if (next == current) {
        if (newScreen && current == Mode::Still)
            redrawStill(2);
        return;
    }
    current = next;
    ++generation;
    if (next == Mode::Idle)
        emscripten_request_animation_frame_loop(animationFrame, reinterpret_cast<void*>(generation));
    else
        redrawStill(2);
}

void beforeInput()
{
    if (started && current == Mode::Still)
        FrameClock::tick();
}

void redrawStill(int frames)
{
    if (!started || current != Mode::Still)
        return;
    if (frames > stillFramesOwed)
        stillFramesOwed = frames;
    glutPostRedisplay();
}

void windowStatus(int) {}

void frameShown()
{
    if (started && current == Mode::Still && stillFramesOwed > 0 && --stillFramesOwed > 0)
        glutPostRedisplay();
}

Mode mode()
{
    return current;
}

} // namespace FrameLoop
