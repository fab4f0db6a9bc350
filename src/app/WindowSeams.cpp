#include "base/Seams.h"

#include <GL/freeglut.h>

// The seams whose defaults ask GLUT, defined beside the window that answers them.
namespace {

int glutMilliseconds()
{
    return glutGet(GLUT_ELAPSED_TIME);
}

} // namespace

int (*Seams::elapsedMilliseconds)() = glutMilliseconds;
int (*Seams::readModifiers)() = glutGetModifiers;
void (*Seams::resizeWindow)(int, int) = glutReshapeWindow;
void (*Seams::swapBuffers)() = glutSwapBuffers;
