// Feeds arbitrary bytes to the level reader. Whatever it keeps must be whole: a square in every
// grid entry, one start and one end on squares of their kinds, a block and seven templates; and it
// says at most a hundred problems, a summary and the one that stopped it.

#include "base/Seams.h"
#include "puzzle/DiagnosticList.h"
#include "puzzle/Level.h"
#include "puzzle/LevelReader.h"
#include "puzzle/LevelSet.h"
#include "puzzle/Matter.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/Shape.h"
#include "puzzle/Square.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void checkWhole(const Level& level)
{
    require(level.outcome == Level::Outcome::built);
    require(level.columns >= 1 && level.columns <= Level::largestSide);
    require(level.rows >= 1 && level.rows <= Level::largestSide);
    require(level.squares.size() == static_cast<std::size_t>(level.columns));
    for (const auto& column : level.squares) {
        require(column.size() == static_cast<std::size_t>(level.rows));
        for (const Square* square : column)
            require(square != nullptr && square->kind >= 0 && square->kind <= Square::end);
    }
    const int sc = static_cast<int>(level.startCell.x);
    const int sr = static_cast<int>(level.startCell.y);
    const int ec = static_cast<int>(level.endCell.x);
    const int er = static_cast<int>(level.endCell.y);
    require(sc >= 0 && sc < level.columns && sr >= 0 && sr < level.rows);
    require(ec >= 0 && ec < level.columns && er >= 0 && er < level.rows);
    require(level.squares[sc][sr]->kind == Square::start);
    require(level.squares[ec][er]->kind == Square::end);
    require(level.matterGrid != nullptr);
    for (const Shape* shape : level.templates)
        require(shape != nullptr);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Seams::noWindowRecordsOnly = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    DiagnosticList diagnostics;
    LevelSet set(in, "fuzz.txt", diagnostics);
    require(diagnostics.items.size() <= static_cast<std::size_t>(LevelReader::mostReported) + 2);
    require(set.complaints >= static_cast<int>(diagnostics.items.size()) - 1);
    for (Level* level : set.levels) {
        checkWhole(*level);
        // A filled maze exercises the whole search; then the rules that read the grid.
        for (auto& column : level->squares)
            for (Square* square : column)
                square->setOccupant(new Matter());
        level->isSolved();
        level->cellAt(Vec3{level->origin.x, level->origin.y, 0});
        level->reset();
        require(!level->isSolved());
    }
    while (!set.finished())
        set.advance();
    return 0;
}
