#pragma once

#include <cstdio>
#include <string>

class Level;
struct MazeModel;

// `grade FILE [LEVEL]`: one line per level with what the grader measured and the grade, or the
// same as JSON. The reader's complaints go to the same place, or to standard error beside JSON.
class GradeCommand {
public:
    GradeCommand(std::FILE* out, std::FILE* complaints);

    // levelNumber 0 grades every level. Exit status: 0 when every level was graded, 1 when the
    // file is bad or a level is not solvable, 2 when there is no such level.
    int run(const char* path, int levelNumber, bool json);

    // How the grade is made, in words, for the help and the README.
    static const char* formula();

    double timeLimit = 0; // seconds of searching for each level, 0 for none

private:
    // One level's text line or JSON object, without the line end. False when it was not graded.
    bool gradeOne(const char* path, Level& level, bool json, std::string& text);

    std::FILE* out;        // not owned
    std::FILE* complaints; // not owned
};
