#pragma once

// Opening the game's window and setting its fixed GL state, shared by main and the benchmarks
// that run the real start-up.
namespace GameWindow {

// Initialises GLUT from the command line, opens the double-buffered "Orvandel" window at one
// pixel a world unit (800 x 600) with the game's WM_CLASS and icon, sets the view's depth and registers every callback.
void open(int& argc, char** argv);

// The state every frame relies on: clear colour, shading, no culling, no depth test (painter's
// order), no normalising (nothing is lit), vertical sync where offered; then one clear. Returns the
// swap-control extension used, or null when none is offered.
const char* setFixedState();

} // namespace GameWindow
