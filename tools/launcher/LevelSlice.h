#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A level file as the launcher sees it: read once through the game's regular-file reader and size
// limit, its levels found by the game's own reader, and, to start later in it, the levels from
// one block on as a level file of their own. The blocks are copied as written and every line stays
// on its line number, so the game's complaints about the slice name the file's own lines; only
// its level numbers are counted from the slice's first block.
class LevelSlice {
public:
    // Reads the file, printing nothing; path is also how complaints call it.
    explicit LevelSlice(const std::string& path);

    // False when the file could not be read whole within the limit; complaints() then says why.
    bool readable() const { return readable_; }
    // What the game says about the file, one line each, naming it as the path given.
    const std::vector<std::string>& complaints() const { return complaints_; }
    // The header's level count, and the blocks the game would play, in file order (numbers from 1).
    int blockCount() const { return blockCount_; }
    const std::vector<int>& playable() const { return playable_; }
    // The first playable block at or after `first`; 0 when none is.
    int playableFrom(int first) const;
    // Of the file's bytes, so a saved place can tell the file it was saved for (FNV-1a, 16 digits).
    std::string hash() const;

    // The levels from block `first` (a playable block after the first) on, as a level file.
    std::string from(int first) const;

private:
    struct Block {
        int number;
        int line;
    };
    std::string path_;
    std::string text_;
    bool readable_ = false;
    std::vector<std::string> complaints_;
    int blockCount_ = 0;
    std::vector<int> playable_;
    std::vector<Block> blocks_; // the playable ones, where they stand
};
