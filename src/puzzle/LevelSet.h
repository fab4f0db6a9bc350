#pragma once

#include "math/Vec3.h"

#include <vector>

class Level;

// Every level of the level file, in file order, and the one being played.
class LevelSet {
public:
    // Reads the whole file and builds every level.
    explicit LevelSet(const char* path);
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
};
