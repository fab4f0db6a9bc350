/*
 * Shows one full-size picture until a left-button release hands over to liveMode; each entry
 * rebuilds the sprite and restarts the wait.
 */
#include "screens/EndState.h"

#include "app/FrameClock.h"
#include "puzzle/PlayLayout.h"
#include "screens/Screens.h"

#include <GL/freeglut.h>

EndState::EndState() : State("end")
{
    still = true;
}

bool EndState::enter(State*)
{
    picture = Sprite();
    picture.scale = Vec3{playLayout::fullPictureSide, playLayout::fullPictureSide, playLayout::fullPictureSide};
    picture.setTexture("./img/end.jpg");
    enteredAt = static_cast<float>(FrameClock::seconds);
    return true;
}

void EndState::draw()
{
    picture.draw();
}

void EndState::mouse(int button, int buttonState, int, int)
{
    if (button != GLUT_LEFT_BUTTON || buttonState != GLUT_UP)
        return;
    // Entered at second 10, a release at 13 is ignored (3 > 3 fails) and one at 14 switches.
    if (static_cast<float>(FrameClock::seconds) - enteredAt > guardSeconds)
        switchState(&liveMode);
}
