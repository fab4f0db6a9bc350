#include "app/FrameLoop.h"

#include "app/FrameClock.h"
#include "app/GlutCallbacks.h"
#include "base/Seams.h"
#include "app/State.h"

#include <GL/freeglut.h>
#include <GL/glx.h>

#include <cmath>

namespace FrameLoop {

namespace {

bool started = false;
bool swapsPaced = false;
bool visible = true;
Mode current = Mode::Off;
State* drawnFor = nullptr; // the screen current at the last sync
// Still frames still to draw. Mesa's software driver learns a window's new size only at the swap
// after it changed, so the first frame after a resize or a map is shown at the old size.
int stillFramesOwed = 0;
// A GLUT timer cannot be cancelled: each carries the generation it was set in, and one from an
// earlier generation does nothing when it fires.
int generation = 0;
double nextFrameAt = 0; // seconds on the steady clock, when the timer's next frame is due
// Swaps in the second that began at countingSince, to find an interval that is not honoured.
int swapsCounted = 0;
double countingSince = 0;

double now()
{
    int64_t frequency = 0;
    if (Seams::queryFrequency(&frequency) && frequency > 0)
        return static_cast<double>(Seams::queryCounter()) / static_cast<double>(frequency);
    return Seams::elapsedMilliseconds() / 1000.0;
}

void frameDue(int which);

void setTimer(double at)
{
    nextFrameAt = at;
    // GLUT counts whole milliseconds; rounding up never runs a frame early.
    const double wait = std::ceil((at - now()) * 1000);
    glutTimerFunc(wait > 0 ? static_cast<unsigned>(wait) : 0, frameDue, generation);
}

void frameDue(int which)
{
    if (which != generation || current != Mode::Timer)
        return;
    // Frames stay at least a period apart; one that comes late does not bring the next ones closer.
    const double t = now();
    setTimer(nextFrameAt + framePeriod > t ? nextFrameAt + framePeriod : t);
    GlutCallbacks::idle();
}

// Window managers unmap and map a window as they please (a maximize, a move to another desktop),
// and the status GLUT reports after a map may never come: while asleep the loop looks, a few times
// a second, whether the window can be seen again.
constexpr unsigned lookAgainMilliseconds = 250;

bool windowViewable()
{
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    XWindowAttributes attributes{};
    return !display || !drawable || !XGetWindowAttributes(display, drawable, &attributes)
        || attributes.map_state == IsViewable;
}

void lookAgain(int which)
{
    if (which != generation || current != Mode::Asleep)
        return;
    if (windowViewable())
        windowStatus(GLUT_FULLY_RETAINED);
    else
        glutTimerFunc(lookAgainMilliseconds, lookAgain, generation);
}

Mode wanted()
{
    if (!visible)
        return Mode::Asleep;
    if (!currentState || currentState->still)
        return Mode::Still;
    return swapsPaced ? Mode::Idle : Mode::Timer;
}

} // namespace

void start(bool paced)
{
    started = true;
    swapsPaced = paced;
    visible = true;
    swapsCounted = 0;
    countingSince = now();
    sync();
}

void stop()
{
    if (started && current == Mode::Idle)
        glutIdleFunc(nullptr);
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
        // One still screen handing over to another shows the new picture.
        if (newScreen && current == Mode::Still)
            redrawStill(2);
        return;
    }
    const Mode previous = current;
    current = next;
    ++generation;
    glutIdleFunc(next == Mode::Idle ? GlutCallbacks::idle : nullptr);
    if (next == Mode::Timer)
        setTimer(now());
    if (next == Mode::Asleep)
        glutTimerFunc(lookAgainMilliseconds, lookAgain, generation);
    // A screen that has just become still, or a window shown again, has its picture drawn once.
    if (next == Mode::Still)
        redrawStill(2);
    else if (previous == Mode::Asleep)
        glutPostRedisplay();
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

void windowStatus(int status)
{
    visible = status != GLUT_HIDDEN;
    sync();
}

void frameShown()
{
    if (started && current == Mode::Still && stillFramesOwed > 0 && --stillFramesOwed > 0)
        glutPostRedisplay();
    if (!started || current != Mode::Idle)
        return;
    const double t = now();
    ++swapsCounted;
    if (t - countingSince < 1)
        return;
    const double perSecond = swapsCounted / (t - countingSince);
    swapsCounted = 0;
    countingSince = t;
    if (perSecond > fastestDisplay) {
        swapsPaced = false;
        sync();
    }
}

Mode mode()
{
    return current;
}

} // namespace FrameLoop
