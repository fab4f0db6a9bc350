#include "base/Seams.h"

#include <GL/freeglut.h>
#include <emscripten/html5.h>

#include <cstring>

// The seams whose defaults ask the page's GLUT.
namespace {

int glutMilliseconds()
{
    return glutGet(GLUT_ELAPSED_TIME);
}

// The page sizes the canvas; asked from inside GLUT's own resize, a resize would call itself back
// for good.
void keepSize(int, int) {}

// WebGL 2 has the framebuffer objects and the blit the still layer needs; a browser that gives a
// page only WebGL 1 draws everything every frame.
bool framebufferObjects()
{
    static int offered = -1;
    if (offered < 0 && emscripten_webgl_get_current_context()) {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        offered = version && std::strstr(version, "WebGL 2") != nullptr;
    }
    return offered > 0;
}

} // namespace

int (*Seams::elapsedMilliseconds)() = glutMilliseconds;
int (*Seams::readModifiers)() = glutGetModifiers;
void (*Seams::resizeWindow)(int, int) = keepSize;
void (*Seams::swapBuffers)() = glutSwapBuffers;
bool (*Seams::offscreenTargets)() = framebufferObjects;
