#pragma once

#include "Place.h"

#include <string>

// The page's launcher: what the desktop's orvandel command does around the game, done in the
// page's file system before the game starts, with the command's own choice of levels and keeping
// of the place (Place). The game is told what to play through its environment, as the command
// tells it; the place's file lies under HOME in the page's file system, which the page keeps in
// the browser's storage.
class PageSession {
public:
    // source: the level file in the page's file system; shown: how lines call it (level.txt for
    // the campaign, the address given otherwise).
    PageSession(const std::string& source, const std::string& shown);

    // Makes the game's working folder beside data, where the pictures and sounds are, and goes
    // into it; false when it cannot.
    static bool layOut(const std::string& data, const std::string& folder);

    // Chooses the levels, from level `from` on when it is above 0 (fromText as the address gave
    // it), else where the player left off unless fresh, and tells the game; progressFile is where
    // the game's records go. False, with the reasons said, when there is nothing to play.
    bool prepare(int from, const std::string& fromText, bool fresh, const std::string& progressFile);

    // One line of the game's records (PlayRecord), without its line feed. Returns the level
    // started, in the file's numbers, or 0 for any other line.
    int record(const std::string& line);

private:
    Place::Subject subject_;
    Place place_;
};
