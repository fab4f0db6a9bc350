#pragma once

#include <cstdint>
#include <string>

// One line the game adds to its progress file (ORVANDEL_PROGRESS_FILE) as play goes on, each in
// one short write, so that a reader sees a whole line or none of it:
//   start N KEY    level N is on screen
//   solved N KEY   level N is solved
//   end            the closing picture
// N is the level's number in its file, counted as the level tool counts blocks; KEY is its
// content key as 16 hex digits (LevelKey), so whoever keeps the player's place can tell the
// level again after its file is edited.
struct PlayRecord {
    enum class Kind { start, solved, end };
    Kind kind = Kind::end;
    int level = 0;
    std::uint64_t key = 0;

    // The line, with its line feed.
    std::string line() const;
    // One line without its line feed; false, and the record unchanged, when it is not one.
    static bool parse(const std::string& line, PlayRecord& record);

    // Adds the line to the file at path, made for this user alone when missing. A line that cannot
    // be written costs the launcher the place, never the game its play: nothing is said.
    void appendTo(const std::string& path) const;
};
