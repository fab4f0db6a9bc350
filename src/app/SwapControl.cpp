/*
 * Turns on vertical sync by trying three GLX extensions in a fixed order and stopping at the first
 * that takes an interval of 1. Each entry point is looked up by name at run time, and only after
 * the display lists its extension. A context must be current, so the window has to be created
 * first.
 */
#include "app/SwapControl.h"

#include <GL/glx.h>

#include <cstring>

namespace SwapControl {

namespace {

// Whole-word search: "GLX_EXT_swap_control" must not match "GLX_EXT_swap_control_tear".
bool hasExtension(const char* list, const char* name)
{
    if (!list)
        return false;
    const size_t n = std::strlen(name);
    // Going on from p + 1 still finds the plain name when a longer one stands before it in the
    // list.
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name)) {
        const bool startOk = p == list || p[-1] == ' ';
        const bool endOk = p[n] == ' ' || p[n] == '\0';
        if (startOk && endOk)
            return true;
    }
    return false;
}

} // namespace

const char* enable()
{
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable)
        return nullptr;
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));

    // The list decides, not the lookup: glXGetProcAddressARB may return a pointer for a function
    // that the display does not support.
    if (hasExtension(extensions, "GLX_EXT_swap_control")) {
        auto swapInterval = reinterpret_cast<void (*)(Display*, GLXDrawable, int)>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT")));
        if (swapInterval) {
            // This function returns nothing, so the call counts as success. The other two return 0
            // for success, and a failure moves on to the next extension.
            swapInterval(display, drawable, 1);
            return "GLX_EXT_swap_control";
        }
    }
    if (hasExtension(extensions, "GLX_MESA_swap_control")) {
        auto swapInterval = reinterpret_cast<int (*)(unsigned)>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA")));
        if (swapInterval && swapInterval(1) == 0)
            return "GLX_MESA_swap_control";
    }
    if (hasExtension(extensions, "GLX_SGI_swap_control")) {
        auto swapInterval = reinterpret_cast<int (*)(int)>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalSGI")));
        if (swapInterval && swapInterval(1) == 0)
            return "GLX_SGI_swap_control";
    }
    return nullptr;
}

} // namespace SwapControl
