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

    // The options that take a value, for the command line's reader.
    static std::vector<std::string> valueOptions();

    // The arguments after "generate". Exit status: 0 when the file was written, 1 when no level
    // was found within the tries or the file could not be written, 2 for wrong arguments.
    int run(Arguments& arguments);

private:
    std::FILE* out;      // not owned
    std::FILE* messages; // not owned
};
