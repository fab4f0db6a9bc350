#include "app/WindowSystem.h"

// The browser sends a held key's presses again and its release once; it stops a page's animation
// frames while the page cannot be seen; and a page ends with its tab, Escape being the browser's
// key to leave full screen.
namespace WindowSystem {

void oneReleasePerHeldKey() {}

void followVisibility(void (*)(int)) {}

void quit() {}

} // namespace WindowSystem
