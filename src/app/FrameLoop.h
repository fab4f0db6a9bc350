#pragma once

// Which of GLUT's ways drives the frames, chosen again after every callback. A moving screen runs
// a frame whenever the loop is free where the display paces the swaps, and at most 60 a second on
// a timer where it does not; a still screen draws only when its picture may have changed (a click,
// an expose, a resize); an unmapped window runs no frame at all. Between frames GLUT's loop sleeps.
namespace FrameLoop {

// The shortest time between two paced frames, seconds.
constexpr double framePeriod = 1.0 / 60;
// More swaps than this in one second mean the swap interval was set but is not honoured.
constexpr int fastestDisplay = 250;

enum class Mode { Off, Idle, Timer, Still, Asleep };

// Starts driving the frames once the window and its first screen exist. swapsPaced: a swap
// interval was set, so the display is expected to pace the swaps. Before this nothing here makes a
// GLUT call, so callbacks may be run by hand without a window.
void start(bool swapsPaced);
// Back to never started, GLUT's idle function and any pending frame timer dropped (tests).
void stop();

// Brings GLUT's registrations in line with the current screen, the window's visibility and the
// pacing. Cheap when nothing changed.
void sync();

// An input event is about to reach the current screen: a still screen runs no frames, so the
// clock is read now, for a screen that compares times (the end screen's guard).
void beforeInput();
// A still screen's picture may have changed: draw it, in as many frames (a resize takes two).
void redrawStill(int frames = 1);
// GLUT's window status: GLUT_HIDDEN (unmapped) sends the loop to sleep, any other wakes it.
void windowStatus(int status);
// Called after every swap; counts the swaps to find a swap interval that is not honoured.
void frameShown();

Mode mode();

} // namespace FrameLoop
