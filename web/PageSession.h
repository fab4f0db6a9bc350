#pragma once

#include "GameLines.h"

#include <string>

// The page's launcher: what the desktop's orvandel command does around the game, done in the
// page's file system before the game starts. It lays out the game's working folder, starts the
// level file at a level (a slice of it, as the launcher writes one), keeps the player's place in
// the browser's storage as the game records the levels it starts, and gives the game's lines
// about the file the name the page was given.
class PageSession {
public:
    // source: the level file in the page's file system; shown: how lines call it (level.txt for
    // the campaign, the address given otherwise); storageKey: where the place is kept ("" keeps
    // none); from: the level asked for (0: the saved place, or level 1).
    PageSession(const std::string& source, const std::string& shown, const std::string& storageKey, int from);

    // Makes the game's working folder beside data, where the pictures and sounds are, and goes
    // into it; false when it cannot.
    static bool layOut(const std::string& data, const std::string& folder);

    // Puts the level file in the working folder, whole or from the level asked for. False, with
    // the reason printed, when there is nothing to play from there.
    bool prepare();

    // One line of the game's record of the levels it starts: a level's number, or "end". Returns
    // the level started in the file's numbers, 0 for the end.
    int record(const std::string& line);

    // One line of the game's output, as the player should read it.
    std::string rewrite(const std::string& line) const { return lines_.rewrite(line); }

    // The level the game starts at, in the file's numbers, once prepared.
    int first() const { return first_; }

private:
    void save(int next);

    std::string source_, shown_, what_, key_;
    int from_;
    GameLines lines_;
    std::string hash_;
    int first_ = 1;
    int offset_ = 0; // the game's level n is the file's n + offset_ while the slice is played
    bool sliced_ = false;
    bool swapped_ = false;
};
