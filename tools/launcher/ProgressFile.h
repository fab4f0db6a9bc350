#pragma once

#include <string>

// The player's place in one level file, kept as a small text file under
// $XDG_STATE_HOME/orvandel/ (~/.local/state/orvandel/ when that is unset):
//     orvandel progress 1
//     file /usr/share/games/orvandel/level.txt
//     levels 5b0e9d4c1f2a3e77
//     next 4
// "levels" tells the level file's bytes apart, "next" is the first level not yet solved. It is
// written whole to a temporary file, flushed and renamed over the old one, so a kill or a power
// cut leaves the old place or the new one.
class ProgressFile {
public:
    // name: "campaign", or the level file's real path, which gives it a file of its own.
    explicit ProgressFile(const std::string& name);

    // False when there is nowhere to keep a place (no HOME); why() then says so.
    bool usable() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    const std::string& why() const { return why_; }

    // The level to start at for the level file with this hash and count of blocks: the saved one,
    // or 1 with `note` set to what was wrong with the saved place (empty when nothing was saved).
    int load(const std::string& levelsHash, int blockCount, const std::string& shownName, std::string& note) const;
    // False with `error` set when the place cannot be written.
    bool save(const std::string& file, const std::string& levelsHash, int next, std::string& error) const;
    // A newer game's file is left alone.
    bool keep() const { return !newer_; }

    static constexpr int format = 1;

private:
    std::string path_;
    std::string why_;
    mutable bool newer_ = false;
};
