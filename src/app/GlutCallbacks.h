#pragma once

// One function per window event, registered by main. Each drops its event while no State is
// current and otherwise passes it on unchanged, after the exit keys have been tested.
namespace GlutCallbacks {

void reshape(int width, int height);
void display();
void idle();
void mouse(int button, int buttonState, int x, int y);
void motion(int x, int y);
void passiveMotion(int x, int y);
void keyboard(unsigned char key, int x, int y);
void keyboardUp(unsigned char key, int x, int y);
void special(int key, int x, int y);
void specialUp(int key, int x, int y);
// GLUT_HIDDEN when the window is unmapped; the frame loop sleeps until it is shown again.
void windowStatus(int status);

// Registers all of the above with GLUT, in the order reshape, display, idle, mouse, motion,
// passive motion, keyboard, keyboard up, special, special up, then the window status. A key held
// down then gives one release, when it is let go, whatever the server's auto-repeat.
void registerAll();

} // namespace GlutCallbacks
