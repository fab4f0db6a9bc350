#pragma once

struct FsoundSample;

// The game's few sounds under short names, played by name. 32 entries in parallel arrays.
class SoundBank {
public:
    static constexpr int capacity = 32;

    SoundBank();  // touches nothing; init must come first
    ~SoundBank(); // stops every entry's channel, then closes the sound library

    // Starts the sound library and clears the entries.
    void init();
    // Registers the file as a repeating sample under the name (the name's text is kept, not copied).
    void loadLoop(const char* path, const char* name);
    // Registers the file as a sample that plays once.
    void loadSound(const char* path, const char* name);
    // Plays the first entry of that name that has a sample; returns its channel handle, or 0.
    int play(const char* name);

    FsoundSample* samples[capacity] = {}; // owned by the sound library; null: free or failed
    const char* names[capacity] = {};     // not owned, never freed; "" for a free entry, null before init
    int channels[capacity] = {};          // channel handle of each entry's last play; 0 before
    int count = 0;

private:
    // A 33rd registration is dropped with one line; the arrays hold 32.
    bool hasRoom(const char* name) const;
};
