#pragma once

#include <cstdio>
#include <string>
#include <vector>

class Arguments;

// `generate --size N --pieces K [--grade G] [--seed S] [--count M] [--tries T] [--output FILE]`:
// a level file of M new levels, each checked and replayed like `check` does before it is written.
class GenerateCommand {
public:
    // Messages (one line a level as it is made, and any error) go to messages.
    GenerateCommand(std::FILE* out, std::FILE* messages);

    // What the command line sets, each under its option's name.
    struct Settings {
        long size = 0;   // 0: not given
        long pieces = 0; // 0: not given
        long grade = 0; // 0: any grade
        long routes = 0;   // 0: any
        long packings = 0; // 0: any
        long seed = 1;
        long count = 1;
        long tries = 0;
        bool toFile = false; // else standard output
        std::string output;
    };

    // The command's options: every list of them (the reader's, the usage line, the help) is made
    // from this table.
    struct Option {
        const char* name;  // "--size"
        const char* value; // what the help calls its value, "N"
        bool required;
        long min;
        long max;
        long Settings::*number; // null for --output, which takes a file name; a required one's minimum is above 0
        std::string help;       // the help's words after "generate: "
    };
    static const std::vector<Option>& options();

    // The options that take a value, for the command line's reader.
    static std::vector<std::string> valueOptions();
    // The options as the usage line shows them, e.g. "--size N --pieces K [--grade G] ...".
    static std::string usage();

    // The arguments after "generate". Exit status: 0 when the file was written, 1 when no level
    // was found within the tries or the file could not be written, 2 for wrong arguments.
    int run(Arguments& arguments);

private:
    // Each phase returns the exit status when it ends the command, -1 to go on.
    int readSettings(Arguments& arguments, Settings& settings);
    // Refuses, before any work, more levels than a level file may hold cells for.
    int checkCellCap(const Settings& settings);
    int makeLevels(const Settings& settings, std::string& text);
    int checkLevels(const std::string& text);
    int writeLevels(const Settings& settings, const std::string& text);

    std::FILE* out;      // not owned
    std::FILE* messages; // not owned
};
