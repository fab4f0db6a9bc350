#include "SolutionReplay.h"

#include "PieceCatalog.h"
#include "puzzle/Level.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/Shape.h"
#include "puzzle/Square.h"

#include <algorithm>
#include <string>

namespace {

// Quarter turns, the way Z does it, until the shape's layout matches the angle.
void turnTo(Shape& shape, int angle)
{
    int current = static_cast<int>(shape.targetAngle());
    while ((((current - angle) % 360) + 360) % 360 != 0) {
        shape.turn(90);
        current += 90;
    }
}

// Where the shape's first slot must go so that its cells land on base + their offsets.
PieceCatalog::Cell firstSlotTarget(int templateIndex, int angle, PieceCatalog::Cell base, PieceCatalog::Cell& slot)
{
    PieceCatalog::Cell slots[PieceCatalog::cellsPerPiece];
    PieceCatalog::Cell landed[PieceCatalog::cellsPerPiece];
    PieceCatalog::slotOffsets(templateIndex, angle, slots, landed);
    int minColumn = landed[0].column;
    int minRow = landed[0].row;
    for (const PieceCatalog::Cell& c : landed) {
        minColumn = std::min(minColumn, c.column);
        minRow = std::min(minRow, c.row);
    }
    slot = slots[0];
    return PieceCatalog::Cell{base.column + landed[0].column - minColumn, base.row + landed[0].row - minRow};
}

PieceCatalog::Cell corner(const PieceCatalog::Cell cells[PieceCatalog::cellsPerPiece])
{
    PieceCatalog::Cell c = cells[0];
    for (int i = 1; i < PieceCatalog::cellsPerPiece; ++i) {
        c.column = std::min(c.column, cells[i].column);
        c.row = std::min(c.row, cells[i].row);
    }
    return c;
}

// Moves the shape so that the slot's centre lies on the world point, then lets a frame pass.
void aim(Shape& shape, PieceCatalog::Cell slot, Vec3 point)
{
    shape.position = Vec3{};
    shape.updateMatrix();
    const Vec3 local = shape.cellPosition(slot.column, slot.row);
    shape.position = Vec3{point.x - local.x, point.y - local.y, 0};
    shape.update(0);
}

std::string pieceName(size_t i)
{
    return std::string("piece ") + static_cast<char>('A' + i);
}

} // namespace

bool SolutionReplay::play(Level& level, const Solver::Solution& solution, std::string& why)
{
    for (size_t i = 0; i < solution.pieces.size(); ++i) {
        const Solver::Piece& piece = solution.pieces[i];
        const BlockPacker::Cut& cut = solution.cuts[i];
        MatterGrid& block = *level.matterGrid;

        Shape& stencil = *level.templates[cut.templateIndex];
        turnTo(stencil, cut.angle);
        PieceCatalog::Cell slot{};
        const PieceCatalog::Cell blockCell = firstSlotTarget(cut.templateIndex, cut.angle, corner(cut.cells), slot);
        const Vec3 blockPoint{block.origin.x + (blockCell.column + 0.5f) * block.cellSize,
                              block.origin.y + (block.rows - blockCell.row - 0.5f) * block.cellSize, 0};
        aim(stencil, slot, blockPoint);
        Shape* inHand = block.cut(stencil);
        if (!inHand) {
            why = pieceName(i) + ": the block refused the cut";
            return false;
        }

        turnTo(*inHand, piece.angle);
        const PieceCatalog::Cell square = firstSlotTarget(piece.templateIndex, piece.angle, corner(piece.cells), slot);
        aim(*inHand, slot, level.squares[square.column][square.row]->position);
        const bool laid = level.place(*inHand);
        delete inHand;
        if (!laid) {
            why = pieceName(i) + ": the maze refused the piece";
            return false;
        }
        for (const PieceCatalog::Cell& c : piece.cells) {
            if (!level.squares[c.column][c.row]->occupant) {
                why = pieceName(i) + ": its matter landed on other squares";
                return false;
            }
        }
        const bool solved = level.isSolved();
        if (solved != (i + 1 == solution.pieces.size())) {
            why = solved ? pieceName(i) + ": the level was already solved" : "the level is not solved after the last piece";
            return false;
        }
    }
    if (solution.pieces.empty() && !level.isSolved()) {
        why = "the level is not solved";
        return false;
    }
    return true;
}
