#pragma once

#include <cstdint>

// The places where a test stands in for the machine, all in one, and the one switch of the programs
// that never open a window. Each seam is a plain function pointer whose default is the game's own
// answer; the game never changes them, and a test that does puts the default back. The defaults
// that ask GLUT or GLX are defined in the window shell (app/WindowSeams.cpp) and the sprites
// (render/Sprite.cpp), so this ground includes no window header.
struct Seams {
    // The frame clock's sources (FrameClock::tick): the counter's ticks per second (false: there
    // is no counter), the counter's reading, and GLUT's elapsed milliseconds for a machine without
    // one. Defaults: a steady clock counted in nanoseconds from program start, and
    // glutGet(GLUT_ELAPSED_TIME).
    static bool (*queryFrequency)(int64_t* ticksPerSecond);
    static int64_t (*queryCounter)();
    static int (*elapsedMilliseconds)();

    // The modifier keys held (GlutCallbacks, for Alt+F4): glutGetModifiers, which answers only
    // inside a GLUT callback.
    static int (*readModifiers)();

    // Asks the window system for a new window size (View::reshape): glutReshapeWindow.
    static void (*resizeWindow)(int width, int height);

    // Shows the finished frame (GlutCallbacks::display): glutSwapBuffers. A test counts frames here.
    static void (*swapBuffers)();

    // Whether a GL context is current: the sprites and the texture cache make no GL call without
    // one. Default: glXGetCurrentContext.
    static bool (*glContextCurrent)();

    // Whether the current GL context can draw into offscreen targets (framebuffer objects, GL 3.0
    // or ARB_framebuffer_object). Without them the play screen draws everything every frame.
    static bool (*offscreenTargets)();

    // Told of every call the sound layer is asked, as one text line with its arguments
    // ("FSOUND_StopSound 0"). Null, and nothing is written, in the game.
    static void (*soundCall)(const char* line);

    // No window: the texture cache makes records only. Set by programs that never open one (the
    // level tool, the launcher, tests and benchmarks of the rules): records are still made and
    // shared, but nothing is decoded, uploaded or printed. False in the game.
    static bool noWindowRecordsOnly;

    // Frames drawn the plain way, as the game first drew them: everything every frame (no still
    // layer), every sprite blended as its field says, the depth buffer cleared and normals
    // normalised. The reference the picture tests and the frame benchmarks compare with. False in
    // the game.
    static bool framesAsBefore;
};
