#pragma once

#include <string>
#include <vector>

// Levels n, n+1, ... of a level file, as a level file of their own, so the launcher can start a
// game later in a campaign. Where each block starts comes from the game's own reader, and the
// blocks are copied as written, so the game reads exactly the levels it would have read there.
class LevelSlice {
public:
    // Reads the file with the game's reader, printing nothing.
    explicit LevelSlice(const std::string& path);

    // Writes the file's levels from `first` on (a level number in decimal, counted from 1 as the
    // level tool counts them) to `out`. Returns 0, or the launcher's exit status with `error` set
    // to the line to print: 2 when the file has no such level, 1 when `out` cannot be written.
    int write(const std::string& first, const std::string& out, std::string& error) const;

private:
    static int copy(const std::string& text, const std::string& out, std::string& error);

    struct Block {
        int number; // among the file's blocks, from 1
        int line;   // where its columns value stands
    };

    std::string path_;
    std::string text_;
    bool readable_ = false;
    float area_[4] = {0, 0, 0, 0}; // maze centre x, y, width, height
    int blockCount_ = 0;           // the header's level count
    std::vector<Block> playable_;  // the blocks the game would play, in file order
};
