#pragma once

#include "base/Seams.h"
#include "math/Matrix4.h"
#include "puzzle/DiagnosticList.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"
#include "puzzle/LevelWriter.h"
#include "puzzle/Matter.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/Shape.h"
#include "puzzle/Square.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Small level files written in the tests, and the moves the play screen makes on them.
namespace leveltext {

constexpr float cell = 40; // cell size of every maze built by level()

// One level block, each row framed as "|...|".
inline std::string block(const std::vector<std::string>& rows)
{
    std::string text = std::to_string(rows.empty() ? 0 : rows[0].size()) + " " + std::to_string(rows.size()) + "\n";
    for (const std::string& row : rows)
        text += "|" + row + "|\n";
    return text;
}

// A whole file holding one level whose cells are `cell` world units wide, centred on (0, 100).
inline std::string file(const std::vector<std::string>& rows)
{
    const std::size_t columns = rows.empty() ? 0 : rows[0].size();
    return "0 100 " + std::to_string(columns * cell) + " " + std::to_string(rows.size() * cell) + "\n1\n" + block(rows);
}

struct Read {
    std::unique_ptr<LevelSet> set;
    DiagnosticList diagnostics;
    std::string output; // the diagnostics as the game prints them
};

// Reads the text through the real reader, collecting its complaints. Pictures are not decoded.
inline Read read(const std::string& text, const char* name = "level.txt")
{
    const bool recordsOnly = Seams::noWindowRecordsOnly;
    Seams::noWindowRecordsOnly = true;
    std::istringstream in(text);
    Read result;
    result.set = std::make_unique<LevelSet>(in, name, result.diagnostics);
    result.output = result.diagnostics.text();
    Seams::noWindowRecordsOnly = recordsOnly;
    return result;
}

inline Read readFile(const std::string& path)
{
    const bool recordsOnly = Seams::noWindowRecordsOnly;
    Seams::noWindowRecordsOnly = true;
    Read result;
    result.set = std::make_unique<LevelSet>(path.c_str(), result.diagnostics);
    result.output = result.diagnostics.text();
    Seams::noWindowRecordsOnly = recordsOnly;
    return result;
}

// The kinds of a level as text, one string per row: the file's own characters where they map back
// one to one, "X" for closed squares.
inline std::vector<std::string> kinds(const Level& level)
{
    std::vector<std::string> rows(level.rows, std::string(level.columns, '?'));
    for (int c = 0; c < level.columns; ++c) {
        for (int r = 0; r < level.rows; ++r) {
            rows[r][c] = LevelWriter::letterOf(level.squares[c][r]->kind);
        }
    }
    return rows;
}

// The filled squares as text, "#" filled and "." empty, one string per row.
inline std::vector<std::string> filled(const Level& level)
{
    std::vector<std::string> rows(level.rows, std::string(level.columns, '.'));
    for (int c = 0; c < level.columns; ++c)
        for (int r = 0; r < level.rows; ++r)
            if (level.squares[c][r]->occupant)
                rows[r][c] = '#';
    return rows;
}

// Fills the squares marked "#" with fresh matter.
inline void fill(Level& level, const std::vector<std::string>& marks)
{
    for (int r = 0; r < static_cast<int>(marks.size()) && r < level.rows; ++r)
        for (int c = 0; c < static_cast<int>(marks[r].size()) && c < level.columns; ++c)
            if (marks[r][c] == '#')
                level.squares[c][r]->setOccupant(new Matter());
}

inline int emptySlots(const MatterGrid& block)
{
    int empty = 0;
    for (const auto& column : block.cells)
        for (const Matter* matter : column)
            empty += matter == nullptr;
    return empty;
}

// Centre of maze square (column, row) in world units.
inline Vec3 squareCentre(const Level& level, int column, int row)
{
    return Vec3{level.origin.x + (column + 0.5f) * level.cellSize,
                level.origin.y + (level.rows - row - 0.5f) * level.cellSize, 0};
}

// Centre of block slot (column, row) in world units.
inline Vec3 slotCentre(const MatterGrid& block, int column, int row)
{
    return Vec3{block.origin.x + (column + 0.5f) * block.cellSize,
                block.origin.y + (block.rows - row - 0.5f) * block.cellSize, 0};
}

// Where the pointer must be for the shape's cell (column, row) to sit on target, at the shape's
// current target angle.
inline Vec3 pointerFor(const Shape& shape, int column, int row, Vec3 target)
{
    const Vec3 atOrigin = Matrix4::translateRotateTranslate(Vec3{}, shape.targetAngle(), shape.offset)
                              .transformPoint(shape.localPosition(column, row));
    return Vec3{target.x - atOrigin.x, target.y - atOrigin.y, 0};
}

// What the play screen does with the shape in hand: move it to the pointer and step a frame.
inline void carry(Shape& shape, Vec3 pointer, float dt = 1.0f / 60)
{
    shape.position = pointer;
    shape.update(dt);
}

// A piece (not a template) with fresh matter in the listed slots, its slot (0, 0) over the square.
inline std::unique_ptr<Shape> piece(int columns, int rows, const std::vector<std::pair<int, int>>& slots,
                                    float cellSize = cell, float angle = 0)
{
    auto shape = std::make_unique<Shape>(columns, rows, cellSize, angle, false);
    for (const auto& slot : slots)
        shape->setCell(new Matter(), slot.first, slot.second);
    shape->update(0);
    return shape;
}

} // namespace leveltext
