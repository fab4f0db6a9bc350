/*
 * Checks what a launcher can tell the game through environment variables, without touching the
 * real environment. Each case replaces a map of variables, and LaunchSettings::read is given a
 * look-up function that answers from that map. The settings that come back are compared field by
 * field, and the title is checked by composing it for a given level.
 */
#include "base/LaunchSettings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// lookUp captures nothing, so the variables reach it through this map. The pointers it returns
// stay good only until the next call of with().
std::map<std::string, std::string> environment;

// Null means the variable is unset, while an empty string means it is set to nothing; the tests
// need both answers.
const char* lookUp(const char* name)
{
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
}

// The whole map is replaced, so no variable from an earlier case can leak into this one.
LaunchSettings with(const std::map<std::string, std::string>& variables)
{
    environment = variables;
    return LaunchSettings::read(lookUp);
}

// Unset, or set to nothing, everything is as in a bare run: level.txt from level 1, the plain
// title, no file written.
TEST(LaunchSettingsTest, UnsetOrEmptyIsABareRun)
{
    const std::map<std::string, std::string> empty = {
        {"ORVANDEL_LEVEL_FILE", ""}, {"ORVANDEL_LEVEL_NAME", ""}, {"ORVANDEL_LEVELS", ""},
        {"ORVANDEL_TITLE", ""},      {"ORVANDEL_TITLE_NOTE", ""}, {"ORVANDEL_PROGRESS_FILE", ""}};
    for (const auto& variables : {std::map<std::string, std::string>(), empty}) {
        const LaunchSettings s = with(variables);
        EXPECT_EQ(s.levelFile, "level.txt");
        EXPECT_EQ(s.levelName, "level.txt");
        EXPECT_EQ(s.levels.text(), "");
        EXPECT_EQ(s.progressFile, "");
        // A note is asked for here, yet with no base title the whole title stays empty.
        EXPECT_EQ(s.playTitle(3, 30, true), "");
    }
}

TEST(LaunchSettingsTest, EachVariableSaysItsPart)
{
    LaunchSettings s = with({{"ORVANDEL_LEVEL_FILE", "/home/me/my levels.txt"}});
    EXPECT_EQ(s.levelFile, "/home/me/my levels.txt");
    EXPECT_EQ(s.levelName, "/home/me/my levels.txt"); // named as given, when no name is
    s = with({{"ORVANDEL_LEVEL_FILE", "/usr/share/games/orvandel/level.txt"}, {"ORVANDEL_LEVEL_NAME", "level.txt"},
              {"ORVANDEL_LEVELS", "5,13-"}, {"ORVANDEL_PROGRESS_FILE", "/tmp/x/progress"}});
    EXPECT_EQ(s.levelName, "level.txt");
    EXPECT_EQ(s.levels.text(), "5,13-");
    EXPECT_EQ(s.progressFile, "/tmp/x/progress");
    // A list that cannot be read counts as no list. 4294967298 is 2^32 + 2, so a number that
    // wrapped at 32 bits would pass as level 2.
    for (const char* notAList : {"0", "-2", "x", "4294967298", "3-1"})
        EXPECT_EQ(with({{"ORVANDEL_LEVELS", notAList}}).levels.text(), "") << notAList;
}

TEST(LaunchSettingsTest, TheTitleNamesTheLevelAndTheNoteOnlyWhenAsked)
{
    struct Case {
        std::map<std::string, std::string> variables;
        bool withNote;
        const char* title;
    };
    // The parts are joined as title, level, note, and the note goes in only if it is set, asked
    // for and there is a title to follow. The newline and the tab each become one space.
    const Case cases[] = {
        {{{"ORVANDEL_TITLE", "Orvandel"}}, false, "Orvandel - level 12 of 30"},
        {{{"ORVANDEL_TITLE", "Orvandel"}}, true, "Orvandel - level 12 of 30"},
        {{{"ORVANDEL_TITLE", "Orvandel"}, {"ORVANDEL_TITLE_NOTE", "where you left off"}}, true,
         "Orvandel - level 12 of 30 - where you left off"},
        {{{"ORVANDEL_TITLE", "Orvandel"}, {"ORVANDEL_TITLE_NOTE", "where you left off"}}, false,
         "Orvandel - level 12 of 30"},
        {{{"ORVANDEL_TITLE", "Orvandel - hard, set 3"}}, false, "Orvandel - hard, set 3 - level 12 of 30"},
        // One line, whatever a file name holds.
        {{{"ORVANDEL_TITLE", "Orvandel - two\nlines\t.txt"}}, false, "Orvandel - two lines .txt - level 12 of 30"},
        {{{"ORVANDEL_TITLE_NOTE", "a note alone"}}, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(with(c.variables).playTitle(12, 30, c.withNote), c.title);
}

} // namespace
