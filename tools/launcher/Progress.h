#pragma once

#include "LevelFile.h"
#include "ProgressFile.h"

#include "base/LevelList.h"

#include <set>
#include <string>
#include <vector>

// Which levels of one level file the player has solved, kept by the levels' keys, and what
// follows from it: where the next start goes, which levels it plays, and whether the file has
// changed since it was last played.
class Progress {
public:
    // file: the level file as this start reads it; what: how the launcher's lines call it ("the campaign").
    Progress(const LevelFile& file, const std::string& what);

    // Takes what was saved for the file. A place of the first format is carried over once: when
    // the file's bytes are as they were, levels 1 to next - 1 are solved; when they are not (a new
    // campaign, an edited file), the levels numbered below next count as solved all the same, so
    // a player keeps the place. Returns a line for standard error, or empty.
    std::string take(const ProgressFile::Saved& saved);
    // --new: nothing solved any more.
    void startOver();
    // The game solved the level with this key.
    void solve(const std::string& key);
    // The game showed its closing picture: the next start is level 1, whatever was solved last.
    void finish() { last_.clear(); }

    // The levels a start plays: those not yet solved; with every level solved, all of them from
    // the one after the level solved last, or from level 1 after the closing picture.
    LevelList toPlay() const;
    bool everySolved() const;
    int solvedCount() const;
    int levelCount() const { return static_cast<int>(levels_.size()); }
    // The file's playable levels, by number, solved or not.
    std::vector<int> numbers(bool solved) const;
    // What the first start after a change says ("the campaign has new levels; you have solved 24
    // of 32"), or empty; and the same in a few words, for the window's title.
    const std::string& change() const { return change_; }
    const std::string& changeInShort() const { return changeInShort_; }

    ProgressFile::Saved toSave() const;

    // Solved levels that are no longer in the file are kept, up to this many, in case they return.
    static constexpr size_t mostGone = 10000;

private:
    struct Level {
        int number;
        std::string key;
    };
    bool isSolved(const Level& level) const { return solved_.count(level.key) != 0; }
    std::string order() const;
    std::string tally() const;

    std::vector<Level> levels_; // the file's playable levels in file order
    std::string what_;
    std::string bytes_;
    int blockCount_ = 0;
    std::set<std::string> solved_;
    std::string last_;
    std::string change_;
    std::string changeInShort_;
};
