#pragma once

#include "math/Vec3.h"
#include "puzzle/PlayLayout.h"

// The window's size and the projection into world units: a virtual screen of the play layout's world (800 x 600 units), origin at
// its centre, x right, y up, whatever the window's pixel size.
//
// The window is asked to stay at 4:3, but a window manager may refuse (a maximized or full-screen
// window, a manager that fills the screen). The picture is then drawn in the largest 4:3
// rectangle centred in the window, with black bars beside it, and the pointer is mapped through
// that same rectangle. A window that is 4:3 is the picture, with no bars.
class View {
public:
    constexpr View() = default;

    // New window size in pixels. Ignored when either is below 1. Otherwise asks the window system
    // for width x (width * 0.75), never less than 1 x 1, and rebuilds the projection for the
    // window as it is now.
    void reshape(int width, int height);

    // A GLUT pixel position (from the window's top-left, y down) in world units, z 0.
    Vec3 toWorld(int x, int y) const;

    // Clears the bars around the picture to black; does nothing when the picture fills the window.
    // Called after the frame's clear, so the picture itself keeps the usual clear colour. Upside
    // down: for a target drawn with its rows the other way up (the still layer).
    void clearBars(bool upsideDown = false) const;

    int width = playLayout::worldWidth;   // pixels, of the picture
    int height = playLayout::worldHeight; // pixels, of the picture
    int left = 0;     // pixels from the window's left edge to the picture's
    int top = 0;      // pixels from the window's top edge to the picture's
    int windowWidth = playLayout::worldWidth;
    int windowHeight = playLayout::worldHeight;
    float depth = 0; // z translation of the whole scene, world units; main sets -50
};

// Constant-initialised, so it exists before every other global.
extern View view;
