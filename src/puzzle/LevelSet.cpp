#include "puzzle/LevelSet.h"

#include "puzzle/Level.h"
#include "puzzle/LevelReader.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// A level file asks for at most this many levels, and the whole set holds at most this many
// squares: short rows cost a few bytes of file per 256 closed squares.
constexpr int mostLevels = 10000;
constexpr long long mostSquares = 1 << 20;

std::string shown(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

LevelSet::LevelSet(const char* path)
{
    std::ifstream file(path);
    LevelReader reader(file, path);
    if (!file.is_open()) {
        reader.report(0, "cannot open the level file");
        return;
    }
    read(reader);
}

LevelSet::LevelSet(std::istream& in, const char* displayName)
{
    LevelReader reader(in, displayName);
    read(reader);
}

LevelSet::~LevelSet()
{
    for (Level* level : levels)
        delete level;
    levels.clear();
}

void LevelSet::read(LevelReader& reader)
{
    static const char* const headerNames[4] = {"maze centre x", "maze centre y", "maze area width",
                                               "maze area height"};
    float header[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        if (reader.atEnd()) {
            if (reader.ioError())
                reader.report(0, "cannot read the level file");
            else if (reader.untouched())
                reader.report(0, "the level file is empty");
            else
                reader.report("the file ends before the " + std::string(headerNames[k]));
            return;
        }
        if (!reader.readFloat(header[k])) {
            reader.report("cannot read the " + std::string(headerNames[k]) + " (a number)");
            return;
        }
        if (!std::isfinite(header[k]) || (k >= 2 && !(header[k] > 0))) {
            reader.report("the " + std::string(headerNames[k]) + " is " + shown(header[k]) +
                          (k >= 2 ? "; it must be above 0" : ""));
            return;
        }
    }

    int count = 0;
    if (reader.atEnd()) {
        reader.report("the file ends before the level count");
        return;
    }
    if (!reader.readInt(count)) {
        reader.report("cannot read the level count (a whole number)");
        return;
    }
    if (count < 0 || count > mostLevels) {
        reader.report("level count " + std::to_string(count) + "; a file holds 0 to " +
                      std::to_string(mostLevels) + " levels");
        return;
    }
    mazeCentre = Vec3{header[0], header[1], 0};
    mazeSize = Vec3{header[2], header[3], 0};

    reader.levelCount = count;
    long long squares = 0;
    for (int n = 1; n <= count; ++n) {
        reader.level = n;
        reader.atEnd();
        const int blockLine = reader.line();
        Level* level = new Level(reader, mazeSize, mazeCentre);
        if (level->outcome == Level::Outcome::skipped) {
            delete level;
            continue;
        }
        if (level->outcome == Level::Outcome::broken) {
            delete level;
            return;
        }
        squares += static_cast<long long>(level->columns) * level->rows;
        if (squares > mostSquares) {
            reader.report(blockLine, "level " + std::to_string(n) + ": the levels would hold more than " +
                          std::to_string(mostSquares) + " squares; reading stops");
            delete level;
            return;
        }
        levels.push_back(level);
    }
}

int LevelSet::count() const
{
    return static_cast<int>(levels.size());
}

void LevelSet::select(int index)
{
    if (index >= 0 && index <= count())
        currentIndex = index;
}

Level* LevelSet::current() const
{
    return finished() ? nullptr : levels[currentIndex];
}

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
