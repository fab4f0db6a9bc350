#pragma once

#include "Grader.h"

#include <cstdio>
#include <optional>
#include <string>

class Level;

// `grade FILE [LEVEL]`: one line per level with what the grader measured and the grade with its
// terms, or the same as JSON, or a table of the figures a campaign's notes give. The reader's
// complaints go to the same place, or to standard error beside JSON and the table.
class GradeCommand {
public:
    enum class Format { lines, json, table };

    GradeCommand(std::FILE* out, std::FILE* complaints);

    // Grades the level of that number, counted from 1 in the file, or every level without one.
    // Exit status: 0 when every level was graded, 1 when the file is bad or a level is not
    // solvable, 2 when there is no such level.
    int run(const char* path, std::optional<long> levelNumber, Format format);

    // How the grade is made, in words, for the help and the README.
    static std::string formula();

    // One level's row of --table (why: empty, or the reason it got no grade).
    static std::string tableRow(const Level& level, const Grader::Report& report, const std::string& why);
    // The table's heading and rule, as --table prints them before the rows.
    static const char* const tableHeading;

    double timeLimit = 0; // seconds of searching for each level, 0 for none
    double totalTimeLimit = 0; // seconds for the whole run, 0 for none; levels past it are not graded

private:
    // One level's text line or JSON object, without the line end. False when it was not graded.
    bool gradeOne(const char* path, Level& level, Format format, std::string& text);
    // Why the level got no grade, empty when it got one: the grader found no solution, or the one
    // the tool finds is not played through by the game.
    std::string why(Level& level, const Grader::Report& report) const;
    static std::string jsonObject(const Level& level, const Grader::Report& report, const std::string& why);
    static std::string textLine(const char* path, const Level& level, const Grader::Report& report,
                                const std::string& why);

    std::FILE* out;        // not owned
    std::FILE* complaints; // not owned
};
