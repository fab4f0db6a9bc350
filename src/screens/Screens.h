#pragma once

#include "screens/EndState.h"
#include "screens/LiveMode.h"
#include "screens/StartState.h"

// The three screens, built before main in this order (the play screen first, so the music starts
// before the window opens) and destroyed in reverse at exit (the sound library closes last).
extern LiveMode liveMode;
extern StartState startState;
extern EndState endState;
