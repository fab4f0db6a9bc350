/*
 * Keeps samples, names and channel handles in parallel arrays, where one index is one entry. init
 * comes before loading, since it opens the sound layer and resets count. Loads then fill entries
 * from index 0 upward, and play searches them by name in that order.
 */
#include "sound/SoundBank.h"

#include "sound/Fsound.h"

#include <cstdio>
#include <cstring>

SoundBank::SoundBank() = default;

SoundBank::~SoundBank()
{
    // Entries never played hold handle 0, which stops nothing.
    for (int i = 0; i < capacity; ++i)
        FSOUND_StopSound(channels[i]);
    FSOUND_Close();
}

void SoundBank::init()
{
    FSOUND_SetMinHardwareChannels(1000000);
    FSOUND_Init(44100, 32, 0); // a failure leaves a silent layer that still hands out handles
    for (int i = 0; i < capacity; ++i) {
        samples[i] = nullptr;
        names[i] = "";
    }
    count = 0;
}

void SoundBank::loadLoop(const char* path, const char* name)
{
    if (!hasRoom(name))
        return;
    // A failed load stores null but still takes the entry, so play can tell a missing sample from
    // an unknown name.
    samples[count] = FSOUND_Sample_Load(fsoundAnyFree, path, fsoundRepeat, 0, 0);
    names[count] = name;
    ++count;
    std::printf("Loaded Sound %s\n", name);
    std::fflush(stdout);
}

void SoundBank::loadSound(const char* path, const char* name)
{
    if (!hasRoom(name))
        return;
    samples[count] = FSOUND_Sample_Load(fsoundAnyFree, path, fsoundOnce, 0, 0);
    names[count] = name;
    ++count;
    std::printf("Loaded loop %s\n", name);
    std::fflush(stdout);
}

int SoundBank::play(const char* name)
{
    for (int i = 0; i < capacity; ++i) {
        if (!names[i] || std::strcmp(names[i], name) != 0)
            continue;
        if (samples[i]) {
            // Only the latest handle is kept; an earlier play of the same entry may still be
            // sounding.
            channels[i] = FSOUND_PlaySound(fsoundAnyFree, samples[i]);
            return channels[i];
        }
        // The search goes on, as a later entry may share the name; if none has a sample, the line
        // below the loop is printed too.
        std::printf("ERROR: No sample associated with %s\n", names[i]);
        std::fflush(stdout);
    }
    std::printf("ERROR: Sample %s not found\n", name);
    std::fflush(stdout);
    return 0;
}

bool SoundBank::hasRoom(const char* name) const
{
    if (count < capacity)
        return true;
    std::printf("ERROR: Sound bank full, %s not loaded\n", name);
    std::fflush(stdout);
    return false;
}
