#pragma once

#include "puzzle/LevelSet.h"

#include <string>
#include <vector>

// A level file as the launcher sees it: streamed once through the game's regular-file reader and
// size limit, its playable levels found by the game's own reader without building any, each with
// its number and key. Nothing holds more of the file than a buffer's worth.
class LevelFile {
public:
    // Reads the file, printing nothing; path is also how complaints call it.
    explicit LevelFile(const std::string& path);

    // False when the file could not be read whole within the limit.
    bool readable() const { return readable_; }
    // What the game says about the file, one line each, naming it as the path given. Read again
    // with the game's whole reading, as the game will say it; only worth it when something is wrong.
    std::vector<std::string> complaints() const;
    // The header's level count: the blocks it announces, playable or not.
    int blockCount() const { return blockCount_; }
    // The playable levels in file order: where each stands and which it is.
    const std::vector<LevelSet::Place>& playable() const { return playable_; }
    // The first playable block at or after `first`; 0 when none is.
    int playableFrom(int first) const;
    // Of the file's bytes, as the first saved places kept it (FNV-1a, 16 digits).
    const std::string& hash() const { return hash_; }

private:
    std::string path_;
    bool readable_ = false;
    int blockCount_ = 0;
    std::string hash_;
    std::vector<LevelSet::Place> playable_;
};
