#pragma once

#include <string>

// The game's console lines as the player reads them: the game calls its level file level.txt and
// counts the levels of the launcher's slice, so each of its complaints about the file is given
// the player's file name and, while the slice is in play, the file's own level numbers. The
// slice keeps every line on its line number, so line numbers stand as they are.
class GameLines {
public:
    // shownName replaces level.txt; the game's level n is the file's n + levelOffset.
    GameLines(const std::string& shownName, int levelOffset) : name_(shownName), offset_(levelOffset) {}

    // From here on the game reads the file itself, and its numbers are the file's.
    void sliceDone() { offset_ = 0; }

    // One line, without its line feed.
    std::string rewrite(const std::string& line) const;

private:
    // The rest of a line, after its file name, with each "level N" given the file's number.
    std::string levelNumbers(const std::string& rest) const;

    std::string name_;
    int offset_;
};
