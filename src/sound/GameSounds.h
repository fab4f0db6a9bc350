#pragma once

class SoundBank;

// The game's sounds, in the order they are registered: the background track, which repeats, then
// the four effects that play once. Paths are relative to the working directory.
struct GameSounds {
    struct Entry {
        const char* path;
        const char* name;
        bool repeats;
    };
    static constexpr Entry entries[] = {
        {"./sounds/bg.mp3", "bg", true},
        {"./sounds/level.wav", "level", false},
        {"./sounds/cut.wav", "cut", false},
        {"./sounds/place.wav", "place", false},
        {"./sounds/button.wav", "button", false},
    };
    // The entry the play screen starts as soon as the sounds are registered.
    static constexpr const char* track = "bg";

    // Registers every entry with the bank (started with init), in order.
    static void registerAll(SoundBank& bank);
    // Registers one entry from the file at path, for a test or a benchmark that stands another
    // file in for the game's.
    static void registerEntry(SoundBank& bank, const Entry& entry, const char* path);
};
