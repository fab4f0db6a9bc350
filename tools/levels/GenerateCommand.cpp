/*
 * Runs the generate command as a chain of phases: read the options, bound the cell total, draft
 * the levels, check them, write them. One option table drives the reader, the range checks and the
 * usage line, and its entries point at the Settings fields they fill. The phases share those
 * Settings and a single string that holds the whole level file in memory. Nothing is opened for
 * writing until that string has passed the checker, so a run that stops earlier leaves the target
 * file as it was.
 */
#include "GenerateCommand.h"

#include "Arguments.h"
#include "Generator.h"
#include "LevelChecker.h"
#include "Progress.h"
#include "Wording.h"
#include "puzzle/DiagnosticList.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"

#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>

namespace {

constexpr int wrongUsage = 2;
// Lies outside the exit statuses 0, 1 and 2, so a phase that carries on can't be mistaken for one
// that ended the command.
constexpr int goOn = -1;

} // namespace

GenerateCommand::GenerateCommand(std::FILE* out, std::FILE* messages) : out(out), messages(messages) {}

const std::vector<GenerateCommand::Option>& GenerateCommand::options()
{
    // Built once, on the first call. The size limit enforced here is largestSide, while the help
    // names gridSide(); a size between the two gets through the reader and is refused by
    // Generator::cannotMake(), which explains why.
    static const std::vector<Option> table = {
        {"--size", "N", true, Generator::smallestSide, Generator::largestSide, &Settings::size,
         "N x N squares, " + std::to_string(Generator::smallestSide) + " to " + std::to_string(Generator::gridSide()) +
             ", in the middle of the shipped maze area's grid"},
        {"--pieces", "K", true, 1, Generator::mostPieces, &Settings::pieces,
         "exactly K fewest pieces, 1 to " + std::to_string(Generator::mostPieces)},
        {"--grade", "G", false, 1, 100, &Settings::grade, "only levels of grade G"},
        {"--routes", "R", false, 2, Grader::defaultRouteCap, &Settings::routes,
         "only levels of R routes or more, some of them untileable"},
        {"--packings", "P", false, 1, 1000000000, &Settings::packings,
         "only levels whose pieces fill the block in at most P ways"},
        {"--seed", "S", false, 0, 1L << 62, &Settings::seed, "the same seed always makes the same levels (default 1)"},
        {"--count", "M", false, 1, 1000, &Settings::count, "how many levels (default 1)"},
        {"--tries", "T", false, 1, 10000000, &Settings::tries,
         "drafts to try for each level before giving up (default " + std::to_string(Generator::Options().tries) + ")"},
        {"--output", "FILE", false, 0, 0, nullptr, "write the levels there instead of to standard output"},
    };
    return table;
}

std::vector<std::string> GenerateCommand::valueOptions()
{
    std::vector<std::string> names;
    for (const Option& option : options())
        names.push_back(option.name);
    return names;
}

std::string GenerateCommand::usage()
{
    std::string words;
    for (const Option& option : options()) {
        const std::string word = std::string(option.name) + " " + option.value;
        words += (words.empty() ? "" : " ") + (option.required ? word : "[" + word + "]");
    }
    return words;
}

int GenerateCommand::readSettings(Arguments& arguments, Settings& settings)
{
    // Settings starts tries at 0, so the generator's own default goes in before the loop, where a
    // given --tries replaces it.
    settings.tries = Generator::Options().tries;
    for (const Option& option : options()) {
        std::string text;
        const bool given = arguments.value(option.name, text);
        if (!given)
            continue;
        // Must come before the range check and the assignment below: this option's number is a
        // null member pointer, which must not be followed.
        if (!option.number) {
            settings.toFile = true;
            settings.output = text;
            continue;
        }
        long value = 0;
        if (!wholeNumber(text, value) || value < option.min || value > option.max) {
            std::fprintf(messages, "generate: %s needs a whole number from %ld to %ld, not '%s'\n", option.name,
                         option.min, option.max, text.c_str());
            return wrongUsage;
        }
        settings.*option.number = value;
    }
    const std::string problem = arguments.error();
    if (!problem.empty()) {
        std::fprintf(messages, "generate: %s; try orvandel-levels --help\n", problem.c_str());
        return wrongUsage;
    }
    if (!arguments.rest().empty()) {
        std::fprintf(messages, "generate: takes options only, not '%s'\n", arguments.rest()[0].c_str());
        return wrongUsage;
    }
    // Said after the other options are read, so a wrong option is named first.
    for (const Option& option : options()) {
        // Testing required first keeps the null number of --output from being followed. Zero can
        // stand for "not given" because the range check has already turned away a typed 0.
        if (option.required && settings.*option.number == 0) {
            std::fprintf(messages, "generate: say how big and how many pieces, e.g. --size 8 --pieces 8\n");
            return wrongUsage;
        }
    }
    return goOn;
}

int GenerateCommand::checkCellCap(const Settings& settings)
{
    // What one level of that size holds, counted by the game from a plain level of it.
    const int side = Generator::writtenSide(static_cast<int>(settings.size));
    // Builds a sample with S in the top left corner and E in the bottom right, so a side of 4
    // gives |S000|, |0000|, |0000| and |000E|. The side must be at least 2, or the repeat count
    // side - 2 turns into a huge unsigned length.
    std::string text = Generator::header(1) + std::to_string(side) + " " + std::to_string(side) + "\n";
    for (int r = 0; r < side; ++r)
        text += "|" + std::string(r == 0 ? "S" : "0") + std::string(side - 2, '0') + (r == side - 1 ? "E" : "0") + "|\n";
    std::istringstream in(text);
    DiagnosticList unused;
    const LevelSet sample(in, "sample", unused);
    // Without exactly one level read back there is nothing to measure, so the cap is not applied
    // and levels[0] is not touched.
    if (sample.count() != 1)
        return goOn;
    const long long each = sample.levels[0]->cellCount();
    // Rounds down to whole levels: if a file could hold 1000 cells and a level took 300, fit would
    // be 3 and a count of 4 would be refused.
    const long long fit = LevelSet::mostCells / each;
    if (settings.count <= fit)
        return goOn;
    // The size named is the written one, which is larger than --size when the maze sits inside a
    // wider grid.
    std::fprintf(messages,
                 "generate: %ld levels of %d x %d would hold %lld cells, more than the %lld a level file may hold; "
                 "at most %lld of that size fit\n",
                 settings.count, side, side, settings.count * each, LevelSet::mostCells, fit);
    return wrongUsage;
}

int GenerateCommand::makeLevels(const Settings& settings, std::string& text)
{
    Generator::Options options;
    options.size = static_cast<int>(settings.size);
    options.pieces = static_cast<int>(settings.pieces);
    options.grade = static_cast<int>(settings.grade);
    options.seed = static_cast<uint64_t>(settings.seed);
    options.count = static_cast<int>(settings.count);
    options.tries = settings.tries;
    options.routes = static_cast<int>(settings.routes);
    options.packings = settings.packings;
    // Asked before any drafting, so a request that can't be met ends at once as wrong usage
    // instead of using up its tries.
    const std::string impossible = Generator::cannotMake(options);
    if (!impossible.empty()) {
        std::fprintf(messages, "generate: %s\n", impossible.c_str());
        return wrongUsage;
    }
    // One generator serves the whole run because its random state moves on from level to level; a
    // new one per level would restart from the seed and repeat the first level.
    Generator generator(options);
    // The header already states the full count, so the text is complete only after the last level;
    // a failure midway returns before anything is written.
    text = Generator::header(options.count);
    Progress progress(messages);
    for (int i = 1; i <= options.count; ++i) {
        Generator::Made made;
        std::string why;
        progress.say("generate: making level " + std::to_string(i) + " of " + std::to_string(options.count));
        const bool found = generator.next(made, why);
        Progress::clear();
        if (!found) {
            std::fprintf(messages, "generate: level %d: %s; try another seed, grade or size, or more --tries\n", i,
                         why.c_str());
            return 1;
        }
        // Without a grade, routes or packings filter, next() leaves the report ungraded, so the
        // grade is printed only when --grade asked for one.
        const std::string graded = options.grade ? ", grade " + std::to_string(made.report.grade) : "";
        std::fprintf(messages, "level %d: %d x %d, %s%s, after %s\n", i, options.size, options.size,
                     plural(options.pieces, "piece").c_str(), graded.c_str(), plural(made.tries, "draft").c_str());
        std::fflush(messages);
        text += Generator::block(made.maze);
    }
    return goOn;
}

int GenerateCommand::checkLevels(const std::string& text)
{
    // Every level goes through the game's reader, the layout and wall checks, the solver and a
    // replay through the game's own code, exactly as `check` takes it; its lines are shown only
    // when it finds a fault.
    std::string report;
    LevelChecker checker(report);
    // The levels were made within their tries; the check of each is bounded by its own search.
    checker.totalTimeLimit = 0;
    std::istringstream in(text);
    checker.check(in, "generated levels");
    // Only errors stop the command; with none, whatever the report holds is dropped.
    if (checker.errors == 0)
        return goOn;
    std::fprintf(messages, "generate: the levels made did not pass the check:\n%s", report.c_str());
    return 1;
}

int GenerateCommand::writeLevels(const Settings& settings, const std::string& text)
{
    // The flag decides, not the name, so an empty name given to --output still counts as a file
    // and doesn't fall back to standard output.
    const char* output = settings.toFile ? settings.output.c_str() : nullptr;
    std::FILE* file = output ? std::fopen(output, "w") : out;
    if (!file) {
        std::fprintf(messages, "generate: cannot write %s (%s)\n", output, std::strerror(errno));
        return 1;
    }
    // The flush matters because buffered text may fail only when it is pushed out, after fputs has
    // already succeeded.
    const bool written = std::fputs(text.c_str(), file) >= 0 && std::fflush(file) == 0 && !std::ferror(file);
    // Evaluated in its own statement so that an opened file is closed even after a failed write.
    // The out stream is not owned and stays open.
    const bool closed = !output || std::fclose(file) == 0;
    if (!written || !closed) {
        std::fprintf(messages, "generate: cannot write %s (%s)\n", output ? output : "the levels", std::strerror(errno));
        return 1;
    }
    return 0;
}

int GenerateCommand::run(Arguments& arguments)
{
    Settings settings;
    std::string text;
    int status = readSettings(arguments, settings);
    if (status == goOn)
        status = checkCellCap(settings);
    if (status == goOn)
        status = makeLevels(settings, text);
    if (status == goOn)
        status = checkLevels(text);
    // The first status other than goOn skips the remaining phases and becomes the exit status;
    // writeLevels() itself returns only 0 or 1, so goOn never leaves run().
    if (status == goOn)
        status = writeLevels(settings, text);
    return status;
}
