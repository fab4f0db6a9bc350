#pragma once

#include "base/LevelList.h"

#include <string>

// What a launcher may ask of the game through its environment. A bare run sets none of it: the
// game reads level.txt, starts at level 1, keeps the title "Orvandel" and writes no file.
//   ORVANDEL_LEVEL_FILE    the level file to read instead of level.txt, afresh at each new game
//   ORVANDEL_LEVEL_NAME    how the game's lines call that file (its path as given, when unset)
//   ORVANDEL_LEVELS        the levels the first new game plays, by their numbers in the file, as a
//                          LevelList ("5,13-32", "12-"); the others are read past, not built, and
//                          later new games play every level
//   ORVANDEL_TITLE         the play screen's title is "TITLE - level N of M" (M: the file's level
//                          count); the start and end screens keep "Orvandel"
//   ORVANDEL_TITLE_NOTE    with ORVANDEL_TITLE: " - NOTE" ends the title of the first level played
//   ORVANDEL_PROGRESS_FILE the file the game adds a line to as each level starts and is solved
//                          (PlayRecord)
// An empty value counts as unset, and so does a list of levels that is not one.
struct LaunchSettings {
    std::string levelFile = "level.txt";
    std::string levelName = "level.txt";
    LevelList levels;
    std::string title;
    std::string titleNote;
    std::string progressFile;

    // Read through get, which answers a variable's value or null (std::getenv in the game).
    static LaunchSettings read(const char* (*get)(const char* name));
    // The game's own, read from its environment once.
    static const LaunchSettings& fromEnvironment();

    // The play screen's title at level `level` of a file that counts `count` levels, the note
    // added when withNote; empty when no title was asked for.
    std::string playTitle(int level, int count, bool withNote) const;

    static constexpr const char* levelFileVariable = "ORVANDEL_LEVEL_FILE";
    static constexpr const char* levelNameVariable = "ORVANDEL_LEVEL_NAME";
    static constexpr const char* levelsVariable = "ORVANDEL_LEVELS";
    static constexpr const char* titleVariable = "ORVANDEL_TITLE";
    static constexpr const char* titleNoteVariable = "ORVANDEL_TITLE_NOTE";
    static constexpr const char* progressFileVariable = "ORVANDEL_PROGRESS_FILE";
    static constexpr const char* variables[] = {levelFileVariable, levelNameVariable, levelsVariable,
                                                titleVariable,     titleNoteVariable, progressFileVariable};
};
