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
    // The names the play screen plays them by: the track, started as soon as the sounds are
    // registered, and the effects of a solved level, a cut, a laid piece and a pressed button.
    static constexpr const char* track = "bg";
    static constexpr const char* levelSolved = "level";
    static constexpr const char* cut = "cut";
    static constexpr const char* place = "place";
    static constexpr const char* button = "button";

    static constexpr Entry entries[] = {
        {"./sounds/bg.mp3", track, true},
        {"./sounds/level.wav", levelSolved, false},
        {"./sounds/cut.wav", cut, false},
        {"./sounds/place.wav", place, false},
        {"./sounds/button.wav", button, false},
    };

    // Registers every entry with the bank (started with init), in order.
    static void registerAll(SoundBank& bank);
    // Registers one entry from the file at path, for a test or a benchmark that stands another
    // file in for the game's.
    static void registerEntry(SoundBank& bank, const Entry& entry, const char* path);
};
