#include "app/WindowSystem.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/XKBlib.h>

#include <cstdlib>

namespace WindowSystem {

void oneReleasePerHeldKey()
{
    // A turn acts on each release, and the X server's auto-repeat sends a release with every
    // repeat. Asked, the server repeats presses only. Where it cannot, freeglut drops a release
    // while the key is still down, which misses the repeats that are still queued when the key
    // comes up.
    Bool detectable = False;
    if (Display* display = glXGetCurrentDisplay())
        XkbSetDetectableAutoRepeat(display, True, &detectable);
    if (!detectable)
        glutIgnoreKeyRepeat(1);
}

void followVisibility(void (*callback)(int))
{
    glutWindowStatusFunc(callback);
}

void quit()
{
    std::exit(0);
}

} // namespace WindowSystem
