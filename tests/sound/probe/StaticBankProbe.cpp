#include "sound/GameSounds.h"
#include "sound/SoundBank.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// Starts the sound the way the play screen does: from a global built before main, torn down by
// static destruction after exit. Run in a folder that holds sounds/.
namespace {

struct PlayScreenLike {
    SoundBank sounds;

    PlayScreenLike()
    {
        sounds.init();
        GameSounds::registerAll(sounds);
        sounds.play(GameSounds::track);
    }
};

PlayScreenLike screen;

} // namespace

// Argument: milliseconds to let the music play in main before exiting.
int main(int argc, char** argv)
{
    std::printf("main\n");
    std::fflush(stdout);
    if (argc > 1)
        usleep(static_cast<useconds_t>(std::atoi(argv[1])) * 1000);
    screen.sounds.play(GameSounds::cut);
    std::exit(0);
}
