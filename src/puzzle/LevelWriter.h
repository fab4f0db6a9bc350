#pragma once

#include "math/Vec3.h"

#include <string>
#include <vector>

class Level;

// Writes level files as the game's reader reads them: the header, and each level block as its
// columns and rows, then one line per row framed by "|", one letter a square. Whatever it writes
// reads back to the same area, the same squares and the same start and end.
class LevelWriter {
public:
    // The letter a square kind is written with: a wall mask's hex digit, "S", "E", or "X" for a
    // closed square (the reader makes any other byte closed, so "X" stands for them all).
    static char letterOf(int kind);
    // The kind the reader makes of a byte.
    static int kindOf(char letter);

    // The maze area (centre and size, world units) and the number of level blocks that follow.
    // Floats are written so that they read back exactly.
    static std::string header(Vec3 mazeCentre, Vec3 mazeSize, int count);
    // One level block, with a blank line before it; kinds indexed column * rows + row, row 0 at the top.
    static std::string block(int columns, int rows, const std::vector<int>& kinds);
    // A built level's block, as the reader read it.
    static std::string block(const Level& level);

    static constexpr char closedLetter = 'X';
    static constexpr char frame = '|';
};
