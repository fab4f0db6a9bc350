#include "app/View.h"

#include "base/Seams.h"

#include <GL/freeglut.h>

#include <algorithm>

View view;

void View::reshape(int w, int h)
{
    if (w < 1 || h < 1)
        return;
    // X refuses a side of 0 with an error that ends the program, and a 1-pixel-wide window asks for
    // a height of 0.
    const int fourToThree = static_cast<int>(w * 0.75);
    const int askedHeight = std::max(1, fourToThree);
    Seams::resizeWindow(w, askedHeight);

    // The largest 4:3 picture that fits the window as it is: the full width when the window is at
    // least that tall, the full height otherwise.
    windowWidth = w;
    windowHeight = h;
    if (fourToThree <= h) {
        width = w;
        height = askedHeight;
    } else {
        width = h * 4 / 3;
        height = h;
    }
    left = (w - width) / 2;
    const int bottom = (h - height) / 2;
    top = h - height - bottom;

    glViewport(left, bottom, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, 0, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(static_cast<float>(width / 2), static_cast<float>(height / 2), depth);
    // Lines pixel centres up with the quads' edges.
    glTranslatef(0.375f, 0.375f, 0);
    glScalef(static_cast<float>(width) / playLayout::worldWidth, static_cast<float>(height) / playLayout::worldHeight, 1);
}

Vec3 View::toWorld(int x, int y) const
{
    const float k = static_cast<float>(playLayout::worldWidth) / static_cast<float>(width);
    return Vec3{(x - left) * k - playLayout::worldWidth / 2.0f, playLayout::worldHeight / 2.0f - (y - top) * k, 0};
}

void View::clearBars(bool upsideDown) const
{
    if (width == windowWidth && height == windowHeight)
        return;
    // Upside down, the bars above and below trade places.
    const int bottom = upsideDown ? top : windowHeight - height - top;
    const int above = upsideDown ? windowHeight - height - top : top;
    const int right = windowWidth - width - left;
    // (x, y, width, height) from the window's bottom-left corner, as GL counts.
    const int bars[4][4] = {
        {0, 0, left, windowHeight},
        {left + width, 0, right, windowHeight},
        {0, 0, windowWidth, bottom},
        {0, bottom + height, windowWidth, above},
    };
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    glClearColor(0, 0, 0, 1);
    glEnable(GL_SCISSOR_TEST);
    for (const auto& bar : bars) {
        if (bar[2] > 0 && bar[3] > 0) {
            glScissor(bar[0], bar[1], bar[2], bar[3]);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    }
    glPopAttrib();
}
