/*
 * Shows one picture in two stages: enter sets the splash, the first left-button release swaps in
 * the instructions, and the next one switches to liveMode.
 */
#include "screens/StartState.h"

#include "puzzle/PlayLayout.h"
#include "screens/Screens.h"

#include <GL/freeglut.h>

StartState::StartState() : State("start")
{
    still = true;
}

bool StartState::enter(State*)
{
    // Built before the window existed; a fresh Sprite carries the real unit quad.
    picture = Sprite();
    picture.scale = Vec3{playLayout::fullPictureSide, playLayout::fullPictureSide, playLayout::fullPictureSide};
    picture.position = Vec3{0, 0, 0};
    picture.setTexture("./img/splash.jpg");
    // Reset on every entry, or a second visit would leave on its first click.
    showingInstructions = 0;
    return true;
}

void StartState::draw()
{
    picture.draw();
}

void StartState::mouse(int button, int buttonState, int, int)
{
    // GLUT reports press and release separately; acting on both would let one click skip the
    // instructions.
    if (button != GLUT_LEFT_BUTTON || buttonState != GLUT_UP)
        return;
    if (showingInstructions == 0) {
        showingInstructions = 1;
        picture.setTexture("./img/instructions.jpg");
    } else {
        switchState(&liveMode);
    }
}
