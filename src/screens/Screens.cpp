#include "screens/Screens.h"

#include "render/TextureCache.h"

// C++ orders the construction of globals only within one file, so all of them live here.
LiveMode liveMode;
StartState startState;
EndState endState;

namespace {
// The texture map comes last, so static destruction frees it first.
const bool textureCacheBuilt = (TextureCache::entries(), true);
} // namespace
