#include "app/GameWindow.h"

#include "app/GlutCallbacks.h"
#include "app/SwapControl.h"
#include "app/View.h"
#include "app/WindowIdentity.h"
#include "app/WindowTitle.h"
#include "puzzle/PlayLayout.h"

#include <GL/freeglut.h>

namespace GameWindow {

void open(int& argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(playLayout::worldWidth, playLayout::worldHeight);
    glutCreateWindow(WindowTitle::plain);
    WindowTitle::windowMade();
    WindowIdentity::apply();
    view.depth = -50;
    GlutCallbacks::registerAll();
}

const char* setFixedState()
{
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glShadeModel(GL_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    const char* swapControl = SwapControl::enable();
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST); // painter's order: what is drawn later covers what came before
    // No lighting, so normals are never used, and no depth test, so the depth buffer never is.
    glDisable(GL_NORMALIZE);
    glClear(GL_COLOR_BUFFER_BIT);
    return swapControl;
}

} // namespace GameWindow
