#pragma once

#include "puzzle/LevelSet.h"

#include <istream>
#include <string>
#include <vector>

// A level file as the launcher sees it: streamed once through the game's regular-file reader and
// size limit, its playable blocks found by the game's own reader without building any level, and,
// to start later in it, the levels from one block on written out as a level file of their own. The
// blocks are copied as written and every line stays on its line number, so the game's complaints
// about the slice name the file's own lines; only its level numbers are counted from the slice's
// first block. Nothing holds more of the file than a buffer's worth.
class LevelSlice {
public:
    // Reads the file, printing nothing; path is also how complaints call it.
    explicit LevelSlice(const std::string& path);

    // False when the file could not be read whole within the limit.
    bool readable() const { return readable_; }
    // What the game says about the file, one line each, naming it as the path given. Read again
    // with the game's whole reading, as the game will say it; only worth it when something is wrong.
    std::vector<std::string> complaints() const;
    // The header's level count: the blocks it announces, playable or not.
    int blockCount() const { return blockCount_; }
    // The first playable block at or after `first`; 0 when none is.
    int playableFrom(int first) const;
    // Of the file's bytes, so a saved place can tell the file it was saved for (FNV-1a, 16 digits).
    const std::string& hash() const { return hash_; }

    // Writes the levels from block `first` (a playable block after the first) on as a level file
    // at `out`. False with `error` set when the file cannot be read again or `out` written.
    bool writeFrom(int first, const std::string& out, std::string& error) const;

    // Where a level file's header count stands, read from the stream's start: `from` and `to` are
    // the byte offsets around it, `line` its line. False when the header does not reach that far.
    struct HeaderCount {
        long long from = 0;
        long long to = 0;
        int line = 1;
        int value = 0;
    };
    static bool headerCount(std::istream& in, const char* name, HeaderCount& count);

private:
    std::string path_;
    bool readable_ = false;
    int blockCount_ = 0;
    std::string hash_;
    std::vector<LevelSet::Place> playable_;
};
