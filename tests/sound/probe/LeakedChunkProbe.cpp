#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>

// Decodes an effect through SDL_mixer and drops it, as a fault in the sound layer would. The leak
// checker must report it: its suppressions excuse the drivers, never the sound libraries.
namespace {

[[gnu::noinline]] unsigned decodeAndDrop()
{
    Mix_Chunk* chunk = Mix_LoadWAV("sounds/cut.wav");
    return chunk ? chunk->alen : 0u; // the fault: the chunk is never freed
}

} // namespace

int main()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::fprintf(stderr, "no audio: %s\n", SDL_GetError());
        return 2;
    }
    unsigned bytes = 0;
    for (int i = 0; i < 4; ++i)
        bytes += decodeAndDrop();
    std::printf("decoded %u bytes\n", bytes);
    Mix_CloseAudio();
    SDL_Quit();
    return 0;
}
