/*
 * Makes the levels in memory, checks them as one text and only then opens the output, so a failed
 * search or check leaves an existing file untouched. Each stage returns at its first failure.
 * Progress goes to messages, which keeps it out of the level text.
 */
#include "GenerateCommand.h"

#include "Arguments.h"
#include "Generator.h"
#include "LevelChecker.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

GenerateCommand::GenerateCommand(std::FILE* out, std::FILE* messages) : out(out), messages(messages) {}

std::vector<std::string> GenerateCommand::valueOptions()
{
    return {"--size", "--pieces", "--grade", "--seed", "--count", "--tries", "--output"};
}

int GenerateCommand::run(Arguments& arguments)
{
    struct Setting {
        const char* name;
        long min;
        long max;
        long value;
        bool given;
    };
    // The rows are read by index further down, so their order matters. An option that is not given
    // keeps the value set here.
    Setting settings[] = {
        {"--size", Generator::smallestSide, Generator::largestSide, 0, false},
        {"--pieces", 1, Generator::mostPieces, 0, false},
        {"--grade", 1, 100, 0, false},
        {"--seed", 0, 1L << 62, 1, false},
        {"--count", 1, 1000, 1, false},
        {"--tries", 1, 10000000, Generator::Options().tries, false},
    };
    for (Setting& setting : settings) {
        std::string text;
        if (!arguments.value(setting.name, text))
            continue;
        // The number is stored before its range is tested: --count 0 reads well, then fails the
        // minimum of 1.
        if (!wholeNumber(text, setting.value) || setting.value < setting.min || setting.value > setting.max) {
            std::fprintf(messages, "generate: %s needs a whole number from %ld to %ld, not '%s'\n", setting.name,
                         setting.min, setting.max, text.c_str());
            return 2;
        }
        setting.given = true;
    }
    std::string outputName;
    const bool toFile = arguments.value("--output", outputName);
    const char* output = toFile ? outputName.c_str() : nullptr;
    // Asked only now that each known option has been claimed; any earlier, a good option would be
    // called unknown.
    const std::string problem = arguments.error();
    if (!problem.empty()) {
        std::fprintf(messages, "generate: %s; try orvandel-levels --help\n", problem.c_str());
        return 2;
    }
    if (!arguments.rest().empty()) {
        std::fprintf(messages, "generate: takes options only, not '%s'\n", arguments.rest()[0].c_str());
        return 2;
    }
    if (!settings[0].given || !settings[1].given) {
        std::fprintf(messages, "generate: say how big and how many pieces, e.g. --size 8 --pieces 8\n");
        return 2;
    }

    Generator::Options options;
    options.size = static_cast<int>(settings[0].value);
    options.pieces = static_cast<int>(settings[1].value);
    // Grade 0 stands for no grade asked, which the range from 1 to 100 keeps free; the generator
    // then skips grading.
    options.grade = settings[2].given ? static_cast<int>(settings[2].value) : 0;
    options.seed = static_cast<uint64_t>(settings[3].value);
    options.count = static_cast<int>(settings[4].value);
    options.tries = settings[5].value;
    Generator generator(options);
    // The header states the full count, so a level that cannot be made ends the run instead of
    // leaving a shorter file.
    std::string text = Generator::header(options.count);
    for (int i = 1; i <= options.count; ++i) {
        Generator::Made made;
        std::string why;
        // One generator serves all the levels and its random state runs on, so level 2 depends on
        // the drafts spent on level 1. The limit on tries starts afresh for each level.
        if (!generator.next(made, why)) {
            std::fprintf(messages, "generate: level %d: %s; try another seed, grade or size, or more --tries\n", i,
                         why.c_str());
            return 1;
        }
        std::fprintf(messages, "level %d: %d x %d, %d piece%s%s, after %ld draft%s\n", i, options.size, options.size,
                     options.pieces, options.pieces == 1 ? "" : "s",
                     options.grade ? (", grade " + std::to_string(made.report.grade)).c_str() : "", made.tries,
                     made.tries == 1 ? "" : "s");
        // The next level may take long, so the line is pushed out now.
        std::fflush(messages);
        text += Generator::block(made.maze);
    }

    // Every level goes through the game's reader, the layout and wall checks, the solver and a
    // replay through the game's own code, exactly as `check` takes it.
    char* report = nullptr;
    size_t reportSize = 0;
    // The stream allocates the buffer, and report is set for certain only after a flush or close.
    // It is therefore closed before report is read, and freed on both ways out.
    std::FILE* reportFile = open_memstream(&report, &reportSize);
    // Starting at 1 makes a stream that cannot be opened count as a failed check.
    int status = 1;
    if (reportFile) {
        std::istringstream in(text);
        status = LevelChecker(reportFile).check(in, "generated levels");
        std::fclose(reportFile);
    }
    if (status != 0) {
        std::fprintf(messages, "generate: the levels made did not pass the check:\n%s", report ? report : "");
        std::free(report);
        return 1;
    }
    std::free(report);

    std::FILE* file = output ? std::fopen(output, "w") : out;
    if (!file) {
        std::fprintf(messages, "generate: cannot write %s (%s)\n", output, std::strerror(errno));
        return 1;
    }
    // fputs may only fill the buffer; the flush makes a full disk show up here, for standard
    // output as well.
    const bool written = std::fputs(text.c_str(), file) >= 0 && std::fflush(file) == 0 && !std::ferror(file);
    // Kept apart from the test above so that the file is closed even after a failed write; out
    // belongs to the caller and stays open.
    const bool closed = !output || std::fclose(file) == 0;
    if (!written || !closed) {
        std::fprintf(messages, "generate: cannot write %s (%s)\n", output ? output : "the levels", std::strerror(errno));
        return 1;
    }
    return 0;
}
