/*
 * Walks the table in order and registers each row with the bank as a loop or a one-shot.
 */
#include "sound/GameSounds.h"

#include "sound/SoundBank.h"

void GameSounds::registerAll(SoundBank& bank)
{
    for (const Entry& entry : entries)
        registerEntry(bank, entry, entry.path);
}

void GameSounds::registerEntry(SoundBank& bank, const Entry& entry, const char* path)
{
    if (entry.repeats)
        bank.loadLoop(path, entry.name);
    else
        bank.loadSound(path, entry.name);
}
