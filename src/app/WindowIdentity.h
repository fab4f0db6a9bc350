#pragma once

// How the desktop knows the game's window: its WM_CLASS, which the desktop entry's StartupWMClass
// names, and its icon (_NET_WM_ICON), so docks and task switchers show the game's own picture.
// freeglut sets neither, so they are set through Xlib on the window it made.
namespace WindowIdentity {

// One size of the icon as a PNG file, built into the program from packaging/icons/.
struct Png {
    int size;
    const unsigned char* bytes;
    unsigned long length;
};
// Smallest first.
extern const Png icons[];
extern const int iconCount;

// The class part of WM_CLASS; the instance part is "orvandel".
extern const char* const windowClass;

// Sets both on the window of the current GLX context, before the window manager sees it again;
// does nothing without a current context. Returns the number of icon sizes set.
int apply();

} // namespace WindowIdentity
