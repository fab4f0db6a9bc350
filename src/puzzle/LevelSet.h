#pragma once

#include "math/Vec3.h"

#include <istream>
#include <vector>

class Level;
class LevelReader;

// Every level of the level file, in file order, and the one being played.
class LevelSet {
public:
    // Reads the whole file and builds every level.
    explicit LevelSet(const char* path);
    // Reads a level file from any stream; displayName is how messages call it (not kept).
    LevelSet(std::istream& in, const char* displayName);
    ~LevelSet(); // deletes every level, first to last
    LevelSet(const LevelSet&) = delete;
    LevelSet& operator=(const LevelSet&) = delete;

    int count() const;
    // Accepts 0..count (count: past the last level); anything else is ignored.
    void select(int index);
    // The level being played. Only while !finished().
    Level* current() const;
    // Moves to the next level; returns the new index (count after the last level).
    int advance();
    bool finished() const;
    void draw();

    std::vector<Level*> levels; // owned
    int currentIndex = 0;
    Vec3 mazeCentre; // world units, from the file's header
    Vec3 mazeSize;   // world units, from the file's header

private:
    // Reads the header and every level block. A mistake in the file is reported on standard output;
    // reading stops at the first block that cannot be read, keeping the levels before it.
    void read(LevelReader& reader);
};
