#pragma once

#include <set>
#include <string>

// The player's place in one level file, kept as a small text file under
// $XDG_STATE_HOME/orvandel/ (~/.local/state/orvandel/ when that is unset):
//     orvandel progress 2
//     file /usr/share/games/orvandel/level.txt
//     levels 5b0e9d4c1f2a3e77
//     solved 0c7f5e0a9d3b2a11
//     solved 9a2e61b04c5d7f38
//     seen 3d4b0a1f6e2c9875
//     last 9a2e61b04c5d7f38
// Levels are kept by their keys (LevelKey), so a level is known again wherever it moves and
// whatever else in the file changes. "solved" is a level solved, in this file or as it was once;
// "seen" a level of the file as last played that is not solved; "levels" a hash of the file's
// levels in order as last played, so that a change is told once; "last" the level solved last,
// where replaying a file whose every level is solved goes on. Lines of one kind are sorted, and
// two files merge by joining their solved and seen lines. It is written whole to a temporary file,
// flushed and renamed over the old one, so a kill or a power cut leaves the old place or the new.
// The first format kept "levels" as a hash of the file's bytes and "next" as the first level not
// yet solved; such a file is read and written again in this one.
class ProgressFile {
public:
    // name: "campaign", or the level file's real path, which gives it a file of its own.
    explicit ProgressFile(const std::string& name);

    // False when there is nowhere to keep a place (no HOME); why() then says so.
    bool usable() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    const std::string& why() const { return why_; }

    struct Saved {
        int format = 0; // 0: nothing saved, or nothing that could be read
        // The second format's lines, keys as 16 hex digits.
        std::string levels;
        std::set<std::string> solved;
        std::set<std::string> seen;
        std::string last;
        // The first format's: its hash of the file's bytes and the first level not yet solved.
        std::string bytes;
        int next = 0;
    };

    // What was saved; format 0 with `note` set to the line to say when it could not be read (empty
    // when nothing was saved).
    Saved load(std::string& note) const;
    // False with `error` set when the place cannot be written. `file` names the level file.
    bool save(const std::string& file, const Saved& place, std::string& error) const;
    // A newer game's file is left alone.
    bool keep() const { return !newer_; }

    static constexpr int format = 2;
    // The most bytes a place is read to: a key line for each of the most levels a file may hold,
    // twice over, and the file's path.
    static constexpr long long mostBytes = 1 << 20;

private:
    std::string path_;
    std::string why_;
    mutable bool newer_ = false;
};
