#pragma once

// The few things the window system does its own way: X11 under freeglut on the desktop
// (WindowSystem.cpp), the browser under emscripten's GLUT in the page (WindowSystem.web.cpp).
namespace WindowSystem {

// From here on a key held down gives one release, when it is let go, whatever the auto-repeat.
void oneReleasePerHeldKey();

// The callback hears GLUT_HIDDEN when the window cannot be seen and another status when it can
// again; where the frames stop by themselves while nothing can be seen, it hears nothing.
void followVisibility(void (*callback)(int status));

// Ends the game for an exit key. A page is closed with its tab: there it does nothing.
void quit();

} // namespace WindowSystem
