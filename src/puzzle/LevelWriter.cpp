/*
 * Turns square kinds into the text of a level file, and letters back into kinds. A built level's
 * block is first flattened into an array of kinds, which the other overload writes row by row
 * through letterOf. No state is kept between calls: each returns its own string or value.
 */
#include "puzzle/LevelWriter.h"

#include "puzzle/Level.h"
#include "puzzle/Maze.h"
#include "puzzle/Square.h"

#include <cstdio>
#include <cstring>

namespace {

// Wall masks 0..15 as the file writes them: lower-case hex digits only.
constexpr char maskLetters[] = "0123456789abcdef";
constexpr char startLetter = 'S';
constexpr char endLetter = 'E';

} // namespace

char LevelWriter::letterOf(int kind)
{
    if (maze::isWallMask(kind))
        return maskLetters[kind];
    return kind == maze::start ? startLetter : kind == maze::end ? endLetter : closedLetter;
}

int LevelWriter::kindOf(char letter)
{
    // strchr also finds the string's terminating zero, at index 16, so a zero byte is kept out of
    // the search and falls through to closed.
    if (const char* digit = letter ? std::strchr(maskLetters, letter) : nullptr)
        return static_cast<int>(digit - maskLetters);
    if (letter == endLetter)
        return maze::end;
    if (letter == startLetter)
        return maze::start;
    return maze::closed;
}

std::string LevelWriter::header(Vec3 mazeCentre, Vec3 mazeSize, int count)
{
    // %.9g gives back every float exactly.
    char text[200];
    // Four floats of at most 15 characters and an int of at most 11 fit easily; z is not written.
    std::snprintf(text, sizeof text, "%.9g %.9g %.9g %.9g\n%d\n", static_cast<double>(mazeCentre.x),
                  static_cast<double>(mazeCentre.y), static_cast<double>(mazeSize.x), static_cast<double>(mazeSize.y),
                  count);
    return text;
}

std::string LevelWriter::block(int columns, int rows, const std::vector<int>& kinds)
{
    std::string text = "\n" + std::to_string(columns) + " " + std::to_string(rows) + "\n";
    for (int r = 0; r < rows; ++r) {
        text += frame;
        // Kinds lie column by column: with 3 rows, column 2, row 1 is entry 2 * 3 + 1 = 7.
        for (int c = 0; c < columns; ++c)
            text += letterOf(kinds[static_cast<size_t>(c * rows + r)]);
        text += frame;
        text += '\n';
    }
    return text;
}

std::string LevelWriter::block(const Level& level)
{
    std::vector<int> kinds(static_cast<size_t>(level.columns * level.rows));
    for (int c = 0; c < level.columns; ++c)
        for (int r = 0; r < level.rows; ++r)
            kinds[static_cast<size_t>(c * level.rows + r)] = level.squares[c][r]->kind;
    return block(level.columns, level.rows, kinds);
}
