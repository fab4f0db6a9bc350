#include "sound/Fsound.h"

#include "sound/FsoundShared.h"
#include "sound/SoundCheck.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

struct FsoundSample {
    bool inUse;
    bool repeats;
    // Owned (malloc): a repeat's whole file, which its stream reads while it plays and which is
    // decoded whole when the stream is already taken. Null for one-shots.
    unsigned char* bytes;
    size_t byteCount;
    // Owned; a one-shot's sound, decoded at load. A repeat gets one only when it needs a channel.
    Mix_Chunk* chunk;
    // Owned; a repeat's stream, decoded while it plays. Null for one-shots and in a silent layer.
    Mix_Music* music;
};

using FsoundShared::logCall;
using FsoundShared::readSoundFile;
using FsoundShared::refuse;

namespace {

constexpr int sampleCapacity = 256;
constexpr int channelCapacity = 256;
// Index of the one music stream among the play records, after the effect channels.
constexpr int streamIndex = channelCapacity;
// A channel handle is serial * handleBase + index + 1, so a handle names one play, not a channel.
constexpr int handleBase = 512;
// Frames per mixing buffer: 23 ms at 44100 Hz, the delay before a play is heard.
constexpr int chunkFrames = 1024;

struct Layer {
    bool initCalled;
    // The device is open; false before FSOUND_Init, after FSOUND_Close and in a silent layer.
    bool started;
    int channelCount;
    // Counts plays across the whole run, closes included, so an old handle never matches again.
    int serial;
    // Handle of the latest play on each effect channel and, last, on the stream; 0 for none.
    int latest[channelCapacity + 1];
};

// Plain data, zero before any constructor runs: the game's bank starts the layer during static
// construction, and the bank's destructor closes it during static destruction.
Layer layer;
FsoundSample samples[sampleCapacity];

void quitSdlIfUnused()
{
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

bool ownedSample(const FsoundSample* sample)
{
    return sample >= samples && sample < samples + sampleCapacity && sample->inUse;
}

void release(FsoundSample& sample)
{
    if (sample.music)
        Mix_FreeMusic(sample.music); // halts it first when it is the one streaming
    if (sample.chunk)
        Mix_FreeChunk(sample.chunk); // halts every channel playing it first
    std::free(sample.bytes);
    sample = FsoundSample{};
}

FsoundSample* claimSlot(int slot)
{
    if (slot == fsoundAnyFree) {
        for (FsoundSample& sample : samples)
            if (!sample.inUse)
                return &sample;
        return nullptr;
    }
    if (slot < 0 || slot >= sampleCapacity)
        return nullptr;
    release(samples[slot]);
    return &samples[slot];
}

// A chunk decoded whole from a file's bytes, after the look at its rate and length; null when
// refused or undecodable. A refusal is reported when a path is given.
Mix_Chunk* decodeWhole(const char* path, const void* bytes, size_t size)
{
    std::string why;
    if (SoundCheck::inspect(bytes, size, true, why) == SoundCheck::Kind::Unusable) {
        if (path && !why.empty())
            refuse(path, why);
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes, static_cast<int>(size)), 1);
    // The look above counts what the headers and frames say; the decoded length is what the
    // mixer made of them, in the device's format. A second past the limit allows for resampling.
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!chunk || !Mix_QuerySpec(&rate, &format, &channels))
        return chunk;
    const double seconds = double(chunk->alen) / (double(rate) * channels * (SDL_AUDIO_BITSIZE(format) / 8));
    if (seconds > SoundCheck::maxWholeSeconds + 1) {
        Mix_FreeChunk(chunk);
        if (path)
            refuse(path, SoundCheck::tooLong(seconds, " once decoded"));
        return nullptr;
    }
    return chunk;
}

int stamp(int index)
{
    if (++layer.serial >= INT_MAX / handleBase)
        layer.serial = 1;
    const int handle = layer.serial * handleBase + index + 1;
    layer.latest[index] = handle;
    return handle;
}

} // namespace

void FSOUND_SetMinHardwareChannels(int minimum)
{
    logCall("FSOUND_SetMinHardwareChannels %d", minimum);
}

bool FSOUND_Init(int mixRate, int maxChannels, unsigned flags)
{
    logCall("FSOUND_Init %d %d %u", mixRate, maxChannels, flags);
    if (layer.initCalled)
        return layer.started;
    layer.initCalled = true;
    layer.channelCount = maxChannels < 1 ? 1 : maxChannels > channelCapacity ? channelCapacity : maxChannels;

    // Audio only: no window, no event loop, so this works before main and before GLUT. SDL's
    // audio brings its event queue, whose handlers would turn Ctrl+C into an event nobody reads.
    SDL_SetMainReady();
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "No audio device (%s): playing without sound\n", SDL_GetError());
        quitSdlIfUnused();
        return false;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(mixRate > 0 ? mixRate : 44100, MIX_DEFAULT_FORMAT, 2, chunkFrames) != 0) {
        std::fprintf(stderr, "No audio device (%s): playing without sound\n", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        quitSdlIfUnused();
        return false;
    }
    Mix_AllocateChannels(layer.channelCount);
    layer.started = true;
    return true;
}

FsoundSample* FSOUND_Sample_Load(int slot, const char* path, unsigned mode, int offset, int length)
{
    logCall("FSOUND_Sample_Load %d %s %u %d %d", slot, path ? path : "(null)", mode, offset, length);
    if (!path || offset != 0 || length != 0)
        return nullptr;
    FsoundSample* sample = claimSlot(slot);
    if (!sample)
        return nullptr;

    const bool repeats = (mode & fsoundRepeat) != 0;
    std::string bytes;
    if (!readSoundFile(path, repeats, bytes))
        return nullptr;
    // Silent, nothing is decoded: a file that could be read gets its handle.
    if (layer.started && !repeats) {
        sample->chunk = decodeWhole(path, bytes.data(), bytes.size());
        if (!sample->chunk)
            return nullptr;
    } else if (layer.started) {
        std::string why;
        if (SoundCheck::inspect(bytes.data(), bytes.size(), false, why) == SoundCheck::Kind::Unusable) {
            if (!why.empty())
                refuse(path, why);
            return nullptr;
        }
        sample->bytes = static_cast<unsigned char*>(std::malloc(bytes.size()));
        if (!sample->bytes)
            return nullptr;
        std::memcpy(sample->bytes, bytes.data(), bytes.size());
        sample->byteCount = bytes.size();
        // Opening a stream reads the headers and first frames only; a bad file fails here already.
        sample->music = Mix_LoadMUS_RW(SDL_RWFromConstMem(sample->bytes, static_cast<int>(sample->byteCount)), 1);
        if (!sample->music) {
            release(*sample);
            return nullptr;
        }
    }
    sample->repeats = repeats;
    sample->inUse = true;
    return sample;
}

int FSOUND_PlaySound(int channel, FsoundSample* sample)
{
    logCall("FSOUND_PlaySound %d %d", channel, sample ? static_cast<int>(sample - samples) : -1);
    if (!layer.started || !ownedSample(sample))
        return 0;
    if (channel != fsoundAnyFree && (channel < 0 || channel >= layer.channelCount))
        return 0;

    if (sample->repeats && sample->music && channel == fsoundAnyFree && !Mix_PlayingMusic()) {
        if (Mix_PlayMusic(sample->music, -1) != 0)
            return 0;
        return stamp(streamIndex);
    }
    // SDL_mixer streams one track at a time; a second repeat is decoded whole, on first need.
    if (sample->repeats && !sample->chunk) {
        sample->chunk = decodeWhole(nullptr, sample->bytes, sample->byteCount);
        if (!sample->chunk)
            return 0;
    }
    const int used = Mix_PlayChannel(channel, sample->chunk, sample->repeats ? -1 : 0);
    if (used < 0 || used >= layer.channelCount)
        return 0;
    return stamp(used);
}

bool FSOUND_StopSound(int channelHandle)
{
    logCall("FSOUND_StopSound %d", channelHandle);
    if (!layer.started || channelHandle <= 0)
        return false;
    const int index = channelHandle % handleBase - 1;
    if (index < 0 || index > streamIndex || layer.latest[index] != channelHandle)
        return false;
    layer.latest[index] = 0;
    if (index == streamIndex) {
        if (!Mix_PlayingMusic())
            return false;
        Mix_HaltMusic();
        return true;
    }
    if (index >= layer.channelCount || !Mix_Playing(index))
        return false;
    Mix_HaltChannel(index);
    return true;
}

void FSOUND_Close()
{
    logCall("FSOUND_Close");
    if (layer.started) {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
    }
    for (FsoundSample& sample : samples)
        release(sample);
    if (layer.started) {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        quitSdlIfUnused();
    }
    const int serial = layer.serial;
    layer = Layer{};
    layer.serial = serial;
}
