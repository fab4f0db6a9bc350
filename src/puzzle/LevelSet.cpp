/*
 * Reads a level file into a list of playable levels and keeps the place of the one being played.
 * The constructors differ in where the text comes from and what they keep, but all go through
 * read, which parses the header and then takes the blocks in order. Each block is either built
 * into a Level the set owns or only skimmed; both use up the same text, so the blocks after it are
 * found either way. Afterwards select and advance move currentIndex, and current and draw go by
 * it.
 */
#include "puzzle/LevelSet.h"

#include "base/RegularFile.h"
#include "puzzle/Level.h"
#include "puzzle/LevelReader.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

namespace {

// A level file asks for at most this many levels.
constexpr int mostLevels = 10000;

// %g keeps a number short in a message: 0.5 is shown as 0.5, where std::to_string would give
// 0.500000.
std::string shown(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

std::string LevelSet::tooLargeWords()
{
    return "larger than " + std::to_string(mostFileBytes / (1024 * 1024)) + " MB, the most a level file may hold";
}

// The two flags tell how opening the file went and are taken before readAll; the words returned
// follow the problem as it stands after it.
std::string LevelSet::readText(const char* path, std::string& text, bool& missing, bool& notRegular)
{
    // Only a regular file is read: a FIFO in its place would wait for a writer for good.
    RegularFile file(path, mostFileBytes);
    missing = file.problem() == RegularFile::Problem::missing;
    notRegular = file.problem() == RegularFile::Problem::notRegular;
    file.readAll(text);
    switch (file.problem()) {
    case RegularFile::Problem::none:
        return "";
    case RegularFile::Problem::missing:
        return "cannot open the level file";
    case RegularFile::Problem::unreadable:
        return "cannot read the level file";
    case RegularFile::Problem::notRegular:
        return "not a regular file; the level file must be a plain text file";
    case RegularFile::Problem::tooLarge:
        return tooLargeWords();
    }
    return "";
}

LevelSet::LevelSet(const char* path, DiagnosticSink& sink) : LevelSet(path, path, LevelList(), sink) {}

LevelSet::LevelSet(const char* path, const char* displayName, const LevelList& built, DiagnosticSink& sink)
    : built_(built)
{
    std::string text;
    bool missing = false;
    bool notRegular = false;
    const std::string problem = readText(path, text, missing, notRegular);
    // The reader is made even when the file could not be read, so that this failure reaches the
    // same sink and is counted in complaints like a mistake in the text.
    std::istringstream in(text);
    LevelReader reader(in, displayName, sink);
    if (problem.empty())
        read(reader);
    else
        reader.stop(0, problem);
    complaints = reader.complaints();
    warnings = reader.warnings();
}

LevelSet::LevelSet(std::istream& in, const char* displayName, DiagnosticSink& sink)
{
    LevelReader reader(in, displayName, sink);
    read(reader);
    complaints = reader.complaints();
    warnings = reader.warnings();
}

LevelSet::LevelSet(std::istream& in, const char* displayName, DiagnosticSink& sink, std::vector<Place>& places)
    : skimmed_(&places)
{
    LevelReader reader(in, displayName, sink);
    read(reader);
    complaints = reader.complaints();
    warnings = reader.warnings();
    // places belongs to the caller and is needed only while reading, so the set does not keep a
    // pointer that may outlive it.
    skimmed_ = nullptr;
}

LevelSet::~LevelSet()
{
    for (Level* level : levels)
        delete level;
    levels.clear();
}

void LevelSet::read(LevelReader& reader)
{
    readLevels(reader);
    reader.finish();
}

// Returns at the first thing that makes the rest unreadable, after a complaint has been made.
// Levels already added by then stay in the set and can be played.
void LevelSet::readLevels(LevelReader& reader)
{
    static const char* const headerNames[4] = {"maze centre x", "maze centre y", "maze area width",
                                               "maze area height"};
    float header[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        if (reader.atEnd()) {
            // The order tells three cases apart: a failed read, a file without a single character,
            // and one that ends too early. A file of blanks only is the third, since atEnd has
            // consumed them.
            if (reader.ioError())
                reader.stop(0, "cannot read the level file");
            else if (reader.untouched())
                reader.stop(0, "the level file is empty");
            else
                reader.stop("the file ends before the " + std::string(headerNames[k]));
            return;
        }
        if (!reader.readFloat(header[k])) {
            reader.stop("cannot read the " + std::string(headerNames[k]) + " (a number)");
            return;
        }
        // k 2 and 3 are the width and height of the maze area, which Level::build divides among
        // the squares; at 0 the squares would have no size. The centre may be any finite number.
        if (!std::isfinite(header[k]) || (k >= 2 && !(header[k] > 0))) {
            reader.stop("the " + std::string(headerNames[k]) + " is " + shown(header[k]) +
                        (k >= 2 ? "; it must be above 0" : ""));
            return;
        }
    }

    int count = 0;
    if (reader.atEnd()) {
        reader.stop("the file ends before the level count");
        return;
    }
    if (!reader.readInt(count)) {
        reader.stop("cannot read the level count (a whole number)");
        return;
    }
    if (count < 0 || count > mostLevels) {
        reader.stop("level count " + std::to_string(count) + "; a file holds 0 to " +
                    std::to_string(mostLevels) + " levels");
        return;
    }
    // Kept for the warning at the end, when the reader has long moved on from the count.
    const int countLine = reader.line();
    blockCount = count;
    mazeCentre = Vec3{header[0], header[1], 0};
    mazeSize = Vec3{header[2], header[3], 0};

    reader.levelCount = count;
    long long cells = 0;
    for (int n = 1; n <= count; ++n) {
        reader.level = n;
        // A block that is not wanted still has to be read, because only reading it shows where the
        // next one starts. Its mistakes are complained about as if it were built.
        if (skimmed_ || !built_.contains(n)) {
            int line = 0;
            std::uint64_t key = 0;
            const Level::Outcome outcome = Level::skim(reader, line, key);
            // The phase that failed has already called stop, so nothing more is said. The reader
            // may stand in the middle of a block, where the next could not be found.
            if (outcome == Level::Outcome::broken)
                return;
            if (outcome == Level::Outcome::built && skimmed_)
                skimmed_->push_back({n, line, key});
            continue;
        }
        Level* level = new Level(reader, mazeSize, mazeCentre);
        // n goes on counting while levels does not grow, so an index in levels is not a block
        // number. If block 2 of 3 is skipped, levels[1] is block 3; its blockNumber still says 3.
        if (level->outcome == Level::Outcome::skipped) {
            delete level;
            continue;
        }
        if (level->outcome == Level::Outcome::broken) {
            delete level;
            return;
        }
        // Every cell costs memory on each entry into play, however few bytes of file it took.
        cells += level->cellCount();
        // The level that crosses the limit is dropped and the ones before it are kept. Skimmed and
        // skipped blocks never get here and cost nothing.
        if (cells > mostCells) {
            reader.stop(level->blockLine, "level " + std::to_string(n) + ": the levels would hold more than " +
                        std::to_string(mostCells) + " cells; reading stops");
            delete level;
            return;
        }
        levels.push_back(level); // the set owns it from here
    }
    // The game plays what the header counts; more blocks after them are most likely levels their
    // author meant to play too. After a mistake, what is left over is more likely its echo.
    if (reader.complaints() == 0 && !reader.atEnd())
        reader.warn(countLine, "the header counts " + std::to_string(count) + (count == 1 ? " level" : " levels") +
                                   ", but more follows from line " + std::to_string(reader.line()) +
                                   "; only the counted levels are played");
}

int LevelSet::count() const
{
    return static_cast<int>(levels.size());
}

void LevelSet::select(int index)
{
    // index may equal count(), one past the last level: that is the finished state. Anything else
    // out of range leaves the choice as it was.
    if (index >= 0 && index <= count())
        currentIndex = index;
}

Level* LevelSet::current() const
{
    // The finished test also keeps the index inside levels, so callers must be ready for null once
    // the last level is done.
    return finished() ? nullptr : levels[currentIndex];
}

// With 3 levels, index 2 goes to 3 and the set is finished. A further call asks for 4, which
// select refuses, so it stays at 3.
int LevelSet::advance()
{
    select(currentIndex + 1);
    return currentIndex;
}

bool LevelSet::finished() const
{
    return currentIndex >= count();
}

void LevelSet::draw()
{
    if (Level* level = current())
        level->draw();
}
