#include "app/View.h"

#include <GL/freeglut.h>

View view;

void View::reshape(int w, int h)
{
    if (w < 1 || h < 1)
        return;
    const int newHeight = static_cast<int>(w * 0.75);
    if (resizeWindow)
        resizeWindow(w, newHeight);
    else
        glutReshapeWindow(w, newHeight);
    width = w;
    height = newHeight;

    glViewport(0, 0, w, newHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, w, 0, newHeight, 0, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(static_cast<float>(w / 2), static_cast<float>(newHeight / 2), depth);
    // Lines pixel centres up with the quads' edges.
    glTranslatef(0.375f, 0.375f, 0);
    glScalef(w / 800.0f, newHeight / 600.0f, 1);
}

Vec3 View::toWorld(int x, int y) const
{
    const float k = 800.0f / static_cast<float>(width);
    return Vec3{x * k - 400.0f, 300.0f - y * k, 0};
}
