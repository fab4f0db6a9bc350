#include "screens/Screens.h"

#include "base/Console.h"
#include "render/TextureCache.h"

// C++ orders the construction of globals only within one file, so all of them live here.

namespace {
// The console first: the play screen prints while it is built, and no console line may end or
// stall the game.
const bool consoleReady = (Console::setUp(), true);
} // namespace

LiveMode liveMode;
StartState startState;
EndState endState;

namespace {
// The texture map comes last, so static destruction frees it first.
const bool textureCacheBuilt = (TextureCache::entries(), true);
} // namespace
