#include "base/Seams.h"

#include <GL/freeglut.h>
#include <GL/glx.h>

#include <cstdlib>
#include <cstring>

// The seams whose defaults ask GLUT, defined beside the window that answers them.
namespace {

int glutMilliseconds()
{
    return glutGet(GLUT_ELAPSED_TIME);
}

bool framebufferObjects()
{
    // One context for the whole run: asked once, when there is one.
    static int offered = -1;
    if (offered < 0 && glXGetCurrentContext()) {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        offered = (version && std::atoi(version) >= 3) || (extensions && std::strstr(extensions, "GL_ARB_framebuffer_object "));
    }
    return offered > 0;
}

} // namespace

int (*Seams::elapsedMilliseconds)() = glutMilliseconds;
int (*Seams::readModifiers)() = glutGetModifiers;
void (*Seams::resizeWindow)(int, int) = glutReshapeWindow;
void (*Seams::swapBuffers)() = glutSwapBuffers;
bool (*Seams::offscreenTargets)() = framebufferObjects;
