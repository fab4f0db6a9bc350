// orvandel-levels: checks, solves, grades and makes level files for the game. Each command is one row of the
// table below; its function reads its own options and words.
#include "Arguments.h"
#include "GenerateCommand.h"
#include "GradeCommand.h"
#include "Generator.h"
#include "Grader.h"
#include "LevelChecker.h"
#include "Technique.h"
#include "base/Seams.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* program = "orvandel-levels";

// Exit statuses: 0 all good, 1 the file has problems (or the report could not be written),
// 2 the command line is wrong.
constexpr int wrongUsage = 2;

// Each option is spelled once here; the parsing, the usage lines, the help and the error messages
// all build on these names, so they cannot drift apart.
constexpr const char* timeLimitOption = "--time-limit";
constexpr const char* totalTimeLimitOption = "--total-time-limit";
constexpr const char* jsonOption = "--json";
constexpr const char* tableOption = "--table";

// Returns the status as well as printing, so a caller can report and leave in one statement.
int usageError(const std::string& message)
{
    std::fprintf(stderr, "%s: %s; try %s --help\n", program, message.c_str(), program);
    return wrongUsage;
}

// Takes the options every command that solves knows: the exit status when they are wrong, else -1.
int takeSolverOptions(Arguments& arguments, LevelChecker& checker)
{
    std::string text;
    if (arguments.value(timeLimitOption, text)) {
        double limit = 0;
        // Written as !(limit > 0) and not limit <= 0 so that a NaN is refused along with 0 and
        // negative numbers.
        if (!decimalNumber(text, limit) || !(limit > 0))
            return usageError(std::string(timeLimitOption) + " takes a number of seconds above 0, not '" + text + "'");
        // Set only when the option was given; otherwise the checker keeps the limit it was built
        // with.
        checker.timeLimit = limit;
    }
    if (arguments.value(totalTimeLimitOption, text)) {
        double limit = 0;
        if (!decimalNumber(text, limit) || !(limit > 0))
            return usageError(std::string(totalTimeLimitOption) + " takes a number of seconds above 0, not '" + text + "'");
        checker.totalTimeLimit = limit;
    }
    const std::string problem = arguments.error();
    // -1 cannot be mistaken for a status, as usageError returns 2; callers therefore test for
    // wrong >= 0.
    return problem.empty() ? -1 : usageError(problem);
}

std::string wordCount(const std::vector<std::string>& words)
{
    // Always plural: the callers come here only with two words or more, having dealt with an empty
    // list themselves.
    return std::to_string(words.size()) + " words";
}

int check(Arguments& arguments)
{
    LevelChecker checker(stdout);
    const int wrong = takeSolverOptions(arguments, checker);
    const std::vector<std::string>& words = arguments.rest();
    // A wrong option is reported before a wrong number of words, so the user sees one message, not
    // two.
    if (wrong >= 0)
        return wrong;
    if (words.size() != 1)
        return usageError(words.empty() ? "check needs a level file" : "check takes one level file, not " + wordCount(words));
    return checker.check(words[0].c_str());
}

int solve(Arguments& arguments)
{
    LevelChecker checker(stdout);
    const int wrong = takeSolverOptions(arguments, checker);
    const std::vector<std::string>& words = arguments.rest();
    long level = 0;
    if (wrong >= 0)
        return wrong;
    if (words.size() < 2)
        return usageError(words.empty() ? "solve needs a level file and a level number"
                                        : "solve needs a level number after the file");
    if (words.size() > 2)
        return usageError("solve takes a level file and a level number, not " + wordCount(words));
    // Only the form of the number is checked here; whether the file has such a level is left to
    // checker.solve.
    if (!wholeNumber(words[1], level))
        return usageError("the level must be a whole number, not '" + words[1] + "'");
    return checker.solve(words[0].c_str(), level);
}

int grade(Arguments& arguments)
{
    GradeCommand grader(stdout, stderr);
    // This checker checks nothing. It is here so that takeSolverOptions can read the limits into
    // it, and they are then copied to the grader.
    LevelChecker checker(stdout);
    // Both flags are taken before takeSolverOptions, because that function ends by asking
    // arguments for its error; keep any new option of this command above it as well.
    const bool json = arguments.flag(jsonOption);
    const bool table = arguments.flag(tableOption);
    const int wrong = takeSolverOptions(arguments, checker);
    // Copied whether or not an option was given, so without one the grader works with the
    // checker's own limits. After a wrong option the copy does no harm, since the function returns
    // before the grader runs.
    grader.timeLimit = checker.timeLimit;
    grader.totalTimeLimit = checker.totalTimeLimit;
    const std::vector<std::string>& words = arguments.rest();
    long level = 0;
    if (wrong >= 0)
        return wrong;
    if (words.empty() || words.size() > 2)
        return usageError(words.empty() ? "grade needs a level file"
                                        : "grade takes a level file and perhaps a level number, not " + wordCount(words));
    // The level is read as solve reads it: any whole number, and one the file lacks is no level.
    if (words.size() == 2 && !wholeNumber(words[1], level))
        return usageError("the level must be a whole number, not '" + words[1] + "'");
    if (json && table)
        return usageError(std::string(jsonOption) + " and " + tableOption + " are two ways to print; choose one");
    const GradeCommand::Format format = json ? GradeCommand::Format::json
                                        : table ? GradeCommand::Format::table
                                                : GradeCommand::Format::lines;
    // A missing level is passed as nullopt and not as 0, so a typed "0" stays a level number and
    // does not turn into a request for every level.
    return grader.run(words[0].c_str(), words.size() == 2 ? std::optional<long>(level) : std::nullopt, format);
}

int generate(Arguments& arguments)
{
    return GenerateCommand(stdout, stderr).run(arguments);
}

// One row of the command table. main finds the row by name, gives valueOptions to Arguments and
// calls run; help prints name, words and summary. A new command needs only its function and a row.
struct Command {
    const char* name;
    std::string words;   // what follows the name, for the usage lines
    const char* summary; // one line
    std::vector<std::string> valueOptions; // the options that take a value, "--name"
    int (*run)(Arguments& arguments);       // returns the exit status
};

// These strings and the table below are built before main, in the order they stand in this file.
// runLimitWords reads timeLimitWords and the table reads both, so moving one below its user would
// read a string not yet built.
const std::string timeLimitWords = "[" + std::string(timeLimitOption) + " SECONDS]";
const std::string runLimitWords = timeLimitWords + " [" + std::string(totalTimeLimitOption) + " SECONDS]";

const Command commands[] = {
    {"check", runLimitWords + " FILE",
     "report every problem of every level and the fewest pieces that solve each", {timeLimitOption, totalTimeLimitOption}, check},
    {"solve", timeLimitWords + " FILE LEVEL",
     "show how to solve level LEVEL (counted from 1 in the file) with the fewest pieces", {timeLimitOption}, solve},
    {"grade", "[" + std::string(jsonOption) + " | " + tableOption + "] " + runLimitWords + " FILE [LEVEL]",
     "measure every level (or one): its rung, the hardest technique it needs, and a grade",
     {timeLimitOption, totalTimeLimitOption}, grade},
    {"generate", GenerateCommand::usage(), "make M new N x N levels of exactly K fewest pieces (and grade G)",
     GenerateCommand::valueOptions(), generate},
};

// Every option of every command, for the help.
std::vector<std::pair<std::string, std::string>> optionLines()
{
    char timeLimit[32];
    // The defaults are printed from LevelChecker's constants, so the help follows when they
    // change.
    std::snprintf(timeLimit, sizeof timeLimit, "%g", LevelChecker::defaultTimeLimit);
    char totalLimit[32];
    std::snprintf(totalLimit, sizeof totalLimit, "%g", LevelChecker::defaultTotalTimeLimit);
    std::vector<std::pair<std::string, std::string>> lines = {
        {std::string(timeLimitOption) + " SECONDS",
         "how long the search may take for each level (default " + std::string(timeLimit) + ")"},
        {std::string(totalTimeLimitOption) + " SECONDS",
         "check, grade: how long the whole run may take; later levels are not searched (default " +
             std::string(totalLimit) + ")"},
        {jsonOption, "grade: the measures as JSON, one object for each level"},
        {tableOption, "grade: a table of each level's rung, pieces, solutions, block and grade"},
    };
    // The options of generate come from its own list, so one added there appears in the help with
    // no change here.
    for (const GenerateCommand::Option& option : GenerateCommand::options())
        lines.push_back({std::string(option.name) + " " + option.value, "generate: " + option.help});
    lines.push_back({"--help", "show this text"});
    lines.push_back({"--version", "show the version"});
    return lines;
}

int help()
{
    std::printf("usage:\n");
    for (const Command& command : commands)
        std::printf("  %s %s %s\n", program, command.name, command.words.c_str());
    std::printf("  %s --help | --version\n\ncommands:\n", program);
    // The longest name, "generate", has 8 letters, which leaves two spaces in the column of 10; a
    // name of 10 letters or more would touch its summary.
    for (const Command& command : commands)
        std::printf("  %-10s%s\n", command.name, command.summary);
    std::printf("\noptions:\n");
    const std::vector<std::pair<std::string, std::string>> lines = optionLines();
    // The widest option sets the column, so no option runs into its text.
    int width = 0;
    // The 2 is the gap between the columns. "--total-time-limit SECONDS" has 26 characters, so the
    // width is at least 28.
    for (const auto& line : lines)
        width = std::max(width, static_cast<int>(line.first.size()) + 2);
    for (const auto& line : lines)
        std::printf("  %-*s%s\n", width, line.first.c_str(), line.second.c_str());
    // The list ends its own last line, so no line feed follows the %s.
    std::printf("\ntechniques, first learned to last: the player's solver lays pieces as a person does, with only\n"
                "the techniques it is allowed, and a level's rung is the hardest one it needs\n%s",
                technique::list().c_str());
    // A Grader is built just to read its solutionCap, so the help names the cap a default grader
    // has. The %ld relies on that member being a long.
    std::printf("\ngrade measures, with the solver: the rung; the fewest pieces; the sets of filled squares that\n"
                "solve the level with them and with one piece more (every piece needed), counted up to %ld;\n"
                "decoys, open squares no fewest-piece solution fills; dead squares, open squares no route from\n"
                "the start can reach; whether the block binds (more pieces than with an endless supply);\n"
                "whether a quarter turn is needed; the templates every fewest-piece solution uses; the routes,\n"
                "which of them tile and which can trap a player; how the pieces pack into the block and how\n"
                "cutting goes; the nodes of the search. Folded into one grade:\n%s\n"
                "\nexit status: 0 when every level is good (or a solution was shown, or the levels were made),\n"
                "1 when the file has problems, a level has no solution, no level was found within the tries\n"
                "or the report could not be written, 2 when the command line is wrong.\n",
                Grader().solutionCap, GradeCommand::formula().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // One line at a time, so a long check shows how far it has come.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // No window here: texture records are made and shared, nothing is decoded or printed.
    Seams::noWindowRecordsOnly = true;

    int status = 0;
    const std::string name = argc > 1 ? argv[1] : "";
    bool helped = false;
    // Looks through every argument, so "grade levels.txt --help" prints the help and grades
    // nothing. The bare word "help" counts only in first place, which leaves it usable as a file
    // name later on.
    for (int i = 1; i < argc && !helped; ++i)
        helped = std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
    if (helped || name == "help") {
        status = help();
    } else if (name == "--version") {
        std::printf("%s %s\n", program, ORVANDEL_VERSION);
    } else if (name.empty()) {
        status = usageError("no command given");
    } else {
        const Command* found = nullptr;
        // The search does not stop at a match, so with two rows of one name the last would win;
        // names in the table must differ.
        for (const Command& command : commands)
            if (name == command.name)
                found = &command;
        if (!found) {
            std::string known;
            for (const Command& command : commands)
                known += std::string(known.empty() ? "" : ", ") + command.name;
            status = usageError("unknown command '" + name + "' (commands: " + known + ")");
        } else {
            // Skips the program and the command: "solve a.txt 3" has argc 4 and passes on 2
            // arguments. A found command means argc is at least 2, so the count cannot go
            // negative.
            Arguments arguments(argc - 2, argv + 2, found->valueOptions);
            status = found->run(arguments);
        }
    }

    // A report nobody could read is no report: say so, and fail.
    errno = 0;
    // Line buffering has already sent most of the report, so this flush may succeed although an
    // earlier write failed. The stream's error flag remembers that, which is why ferror is asked
    // too; the reason is then unknown and left out.
    const bool flushed = std::fflush(stdout) == 0;
    const int error = flushed ? 0 : errno;
    if (!flushed || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: cannot write to standard output%s%s\n", program, error ? ": " : "",
                     error ? std::strerror(error) : "");
        // Only a success is turned into 1; a status of 2 for a wrong command line stays 2.
        return status == 0 ? 1 : status;
    }
    return status;
}
