#pragma once

#include "math/Vec3.h"

// The window's size and the projection into world units: an 800 x 600 virtual screen, origin at
// its centre, x right, y up, whatever the window's pixel size. The window is kept at 4:3.
class View {
public:
    constexpr View() = default;

    // New window size in pixels. Ignored when either is below 1; otherwise the height becomes
    // width * 0.75 and the projection is rebuilt.
    void reshape(int width, int height);

    // A GLUT pixel position (from the top-left, y down) in world units, z 0.
    Vec3 toWorld(int x, int y) const;

    int width = 800;  // pixels
    int height = 600; // pixels
    float depth = 0;  // z translation of the whole scene, world units; main sets -50

    // Asks the window system for a new window size; glutReshapeWindow by default (tests replace it).
    void (*resizeWindow)(int width, int height) = nullptr;
};

// Constant-initialised, so it exists before every other global.
extern View view;
