/*
 * Hands window events to the current screen and keeps the frame loop in step with what the
 * handlers change. An idle call advances the clock, updates the screen and asks for a redraw;
 * display then draws and swaps. Updates and mouse clicks are followed by FrameLoop::sync, because
 * either may have switched screens.
 */
#include "app/GlutCallbacks.h"

#include "app/FrameClock.h"
#include "app/FrameLoop.h"
#include "base/Seams.h"
#include "app/State.h"
#include "app/View.h"
#include "app/WindowSystem.h"

#include <GL/freeglut.h>

namespace GlutCallbacks {

namespace {
constexpr unsigned char keyEscape = 27;
constexpr unsigned char keyCtrlQ = 17; // Ctrl+Q as GLUT delivers it
} // namespace

void reshape(int width, int height)
{
    view.reshape(width, height);
    FrameLoop::redrawStill(2);
}

void display()
{
    // Nothing reads the depth buffer, and nothing is lit: no clear for the one, no normalising for
    // the other, but in the reference frames.
    if (Seams::framesAsBefore) {
        glEnable(GL_NORMALIZE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glDisable(GL_NORMALIZE);
        if (!currentState || !currentState->coversPicture)
            glClear(GL_COLOR_BUFFER_BIT);
    }
    // glClear ignores the viewport, so a clear above has painted the bars too; they are blackened
    // after it, and also when a covering screen skipped it.
    view.clearBars();
    // View sets the base transform only on a resize, so whatever the screen's draw does to the
    // matrix must be undone.
    glPushMatrix();
    if (currentState)
        currentState->draw();
    glPopMatrix();
    Seams::swapBuffers();
    FrameLoop::frameShown();
}

void idle()
{
    // Comes before the update, which takes the new delta as its time step.
    FrameClock::tick();
    if (currentState)
        currentState->update();
    glutPostRedisplay();
    FrameLoop::sync(); // the update may have changed the screen
}

void mouse(int button, int buttonState, int x, int y)
{
    FrameLoop::beforeInput();
    if (currentState)
        currentState->mouse(button, buttonState, x, y);
    // The order matters: redrawStill does nothing outside Still mode, and sync is what enters that
    // mode when the click led to a still screen.
    FrameLoop::sync();
    FrameLoop::redrawStill();
}

void motion(int x, int y)
{
    if (currentState)
        currentState->motion(x, y);
}

void passiveMotion(int x, int y)
{
    if (currentState)
        currentState->passiveMotion(x, y);
}

void keyboard(unsigned char key, int x, int y)
{
    if (key == keyEscape || key == keyCtrlQ) {
        WindowSystem::quit();
        return;
    }
    if (currentState)
        currentState->keyDown(key, x, y);
}

void keyboardUp(unsigned char key, int x, int y)
{
    if (currentState)
        currentState->keyUp(key, x, y);
}

void special(int key, int x, int y)
{
    if (key == GLUT_KEY_F4 && (Seams::readModifiers() & GLUT_ACTIVE_ALT)) {
        WindowSystem::quit();
        return;
    }
    if (currentState)
        currentState->specialDown(key, x, y);
}

void specialUp(int key, int x, int y)
{
    if (currentState)
        currentState->specialUp(key, x, y);
}

void windowStatus(int status)
{
    FrameLoop::windowStatus(status);
}

void registerAll()
{
    glutReshapeFunc(reshape);
    glutDisplayFunc(display);
    // GLUT holds one idle function, and the desktop loop's sync clears it on entering any mode but
    // Idle.
    glutIdleFunc(idle);
    glutMouseFunc(mouse);
    glutMotionFunc(motion);
    glutPassiveMotionFunc(passiveMotion);
    glutKeyboardFunc(keyboard);
    glutKeyboardUpFunc(keyboardUp);
    glutSpecialFunc(special);
    glutSpecialUpFunc(specialUp);
    WindowSystem::followVisibility(windowStatus);
    WindowSystem::oneReleasePerHeldKey();
}

} // namespace GlutCallbacks
