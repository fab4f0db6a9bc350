#include "app/GlutCallbacks.h"
#include "app/State.h"
#include "app/SwapControl.h"
#include "app/View.h"
#include "screens/Screens.h"

#include <GL/freeglut.h>

// By the time main runs, static construction has built the screens and started the music.
int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(800, 600);
    glutCreateWindow("Orvandel");
    view.depth = -50;
    GlutCallbacks::registerAll();

    // After the window exists, so the start screen can load its picture.
    switchState(&startState);

    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glShadeModel(GL_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    SwapControl::enable();
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST); // painter's order: what is drawn later covers what came before
    glEnable(GL_NORMALIZE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glutMainLoop();
    return 0;
}
