#pragma once

#include "app/State.h"
#include "render/Sprite.h"

// The first screen: the splash, then on a click the instructions, then on the next click play.
class StartState : public State {
public:
    StartState();

    bool enter(State* previous) override;
    void draw() override;
    void mouse(int button, int buttonState, int x, int y) override;

    Sprite picture;
    int showingInstructions = 0; // 0 while the splash is shown, 1 once the instructions are
};
