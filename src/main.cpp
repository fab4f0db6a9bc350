#include "app/FrameLoop.h"
#include "app/GameWindow.h"
#include "app/State.h"
#include "screens/Screens.h"

#include <GL/freeglut.h>

// By the time main runs, static construction has built the screens and started the music.
int main(int argc, char** argv)
{
    GameWindow::open(argc, argv);
    // After the window exists, so the start screen can load its picture.
    switchState(&startState);
    FrameLoop::start(GameWindow::setFixedState() != nullptr);
    glutMainLoop();
    return 0;
}
