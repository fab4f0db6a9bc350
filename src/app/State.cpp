/*
 * Gives screens their do-nothing handlers and moves currentState from one screen to the next,
 * calling canLeave, leave and enter in that order before the pointer changes.
 */
#include "app/State.h"

State* currentState = nullptr;

State::State(const char* name) : name(name) {}
State::~State() = default;

bool State::enter(State*) { return true; }
bool State::canLeave(State*) { return true; }
bool State::leave(State*) { return true; }
void State::draw() {}
void State::update() {}
void State::mouse(int, int, int, int) {}
void State::motion(int, int) {}
void State::passiveMotion(int, int) {}
void State::keyDown(unsigned char, int, int) {}
void State::keyUp(unsigned char, int, int) {}
void State::specialDown(int, int, int) {}
void State::specialUp(int, int, int) {}

// next must not be null: enter is called through it untested.
bool switchState(State* next)
{
    State* previous = currentState;
    if (previous) {
        // A veto comes before leave or enter has run, so currentState stays as it was.
        if (!previous->canLeave(next))
            return false;
        previous->leave(next);
    }
    // The old screen stays current while the new one enters.
    next->enter(previous);
    currentState = next;
    return true;
}
