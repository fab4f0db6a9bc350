#pragma once

// The browser's GLUT is emscripten's, which has no GL/freeglut.h: its freeglut_std.h declares the
// calls and names the game uses.
#include <GL/freeglut_std.h>
