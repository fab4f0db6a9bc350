#pragma once

#include "LevelFile.h"
#include "Progress.h"
#include "ProgressFile.h"

#include "base/LevelList.h"

#include <functional>
#include <memory>
#include <string>

// One start in a level file: which of its levels the game plays and the player's place in it,
// kept as the game says which levels it starts and solves. What the orvandel command and the
// browser's page both do around the game.
class Place {
public:
    // The level file a start plays and how it is named.
    struct Subject {
        std::string source; // the file, as a full path
        std::string read;   // the path it is read by
        std::string shown;  // how the game's lines call it: level.txt for the campaign
        std::string what;   // how the launcher's lines call it ("the campaign")
        std::string title;  // the game's title before the level
        std::string place;  // the name of its saved place (ProgressFile)
    };
    // The launcher's lines, without its name: to standard error when toError.
    using Say = std::function<void(bool toError, const std::string& line)>;

    Place(const Subject& subject, Say say);

    // Reads the file and the saved place and chooses the levels: from level `from` on when it is
    // above 0 (`fromText` as the player wrote it), else where the player left off, or every level
    // when `fresh`. startOver says how the player starts over ("orvandel --new starts over").
    // 0 when the game may start; otherwise the launcher's exit status, its reasons said.
    int prepare(int from, const std::string& fromText, bool fresh, const std::string& startOver);

    // The levels the game's first new game plays (empty: all), and the note for its title.
    const LevelList& levels() const { return levels_; }
    const std::string& titleNote() const { return titleNote_; }

    // One line of the game's progress file (PlayRecord), without its line feed.
    void record(const std::string& line);

private:
    void save();

    Subject subject_;
    Say say_;
    std::unique_ptr<ProgressFile> place_;
    std::unique_ptr<Progress> progress_; // null when the place is not kept
    bool saved_ = false;                 // the place has been written since the game started
    LevelList levels_;
    std::string titleNote_;
};
