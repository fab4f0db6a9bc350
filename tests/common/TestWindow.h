#pragma once

// The window a test program or a benchmark draws in: GLUT's double-buffered RGB window with a
// depth buffer, as the game asks for it, the game's view on it and no depth test (painter's order).
namespace TestWindow {

// Opens the window on $DISPLAY the first time it is called; later calls do nothing, since GLUT is
// initialised once per process. One world unit is width / 800 pixels, origin at the centre.
void open(int width = 800, int height = 600);

} // namespace TestWindow
