#pragma once

#include "app/State.h"
#include "render/Sprite.h"

// The closing picture after the last level; a click once the guard has passed starts a new game.
class EndState : public State {
public:
    EndState();

    bool enter(State* previous) override;
    void draw() override;
    void mouse(int button, int buttonState, int x, int y) override;

    Sprite picture;
    // FrameClock::seconds when the screen was entered. Whole seconds counted from program start,
    // so the float holds them exactly.
    float enteredAt = 0;

    // Whole seconds that must have passed, strictly, before a click counts.
    static constexpr float guardSeconds = 3;
};
