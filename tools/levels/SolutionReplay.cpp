#include "SolutionReplay.h"

#include "PieceCatalog.h"
#include "puzzle/Level.h"
#include "puzzle/Matter.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/Shape.h"
#include "puzzle/ShapeTable.h"
#include "puzzle/Square.h"

#include <algorithm>
#include <string>

namespace {

// Quarter turns, the way Z does it, from one angle until the layout matches another.
int turnsBetween(int from, int to)
{
    return (((to - from) % 360) + 360) % 360 / 90;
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

// Where a shape of the template, turned to the angle, must stand so that its slot's centre lies
// on the world point: worked out on a shape like the template's, so the game's own matrix decides.
Vec3 aimedAt(int templateIndex, int angle, float cellSize, PieceCatalog::Cell slot, Vec3 point)
{
    const ShapeTable::Entry& entry = ShapeTable::entries[templateIndex];
    Shape shape(entry.columns, entry.rows, cellSize, static_cast<float>(angle), true);
    for (const auto& cell : entry.cells)
        shape.setCell(new Matter, cell[0], cell[1]); // the shape owns them
    const Vec3 local = shape.cellPosition(slot.column, slot.row);
    return Vec3{point.x - local.x, point.y - local.y, 0};
}

// Brings the shape to the point and lets a frame pass, as the play screen does with the pointer.
void carry(Shape& shape, Vec3 point)
{
    shape.position = point;
    shape.update(0);
}

void turn(Shape& shape, int quarterTurns)
{
    for (int i = 0; i < quarterTurns; ++i)
        shape.turn(90);
}

std::string pieceName(size_t i)
{
    return std::string("piece ") + static_cast<char>('A' + i);
}

} // namespace

std::vector<SolutionReplay::Move> SolutionReplay::moves(const Level& level, const Solver::Solution& solution)
{
    std::vector<Move> made;
    int angles[PieceCatalog::templates];
    for (int t = 0; t < PieceCatalog::templates; ++t)
        angles[t] = static_cast<int>(level.templates[t]->targetAngle());
    const MatterGrid& block = *level.matterGrid;
    for (size_t i = 0; i < solution.pieces.size() && i < solution.cuts.size(); ++i) {
        const Solver::Piece& piece = solution.pieces[i];
        const BlockPacker::Cut& cut = solution.cuts[i];
        Move move{cut.templateIndex, turnsBetween(angles[cut.templateIndex], cut.angle), {}, 0, {}};
        // A template keeps its turn from one piece to the next.
        angles[cut.templateIndex] += 90 * move.turnsToCut;

        PieceCatalog::Cell slot{};
        const PieceCatalog::Cell blockCell = firstSlotTarget(cut.templateIndex, cut.angle, corner(cut.cells), slot);
        const Vec3 blockPoint{block.origin.x + (blockCell.column + 0.5f) * block.cellSize,
                              block.origin.y + (block.rows - blockCell.row - 0.5f) * block.cellSize, 0};
        move.cutAt = aimedAt(cut.templateIndex, cut.angle, block.cellSize, slot, blockPoint);

        move.turnsToLay = turnsBetween(cut.angle, piece.angle);
        const PieceCatalog::Cell square = firstSlotTarget(piece.templateIndex, piece.angle, corner(piece.cells), slot);
        move.layAt = aimedAt(piece.templateIndex, piece.angle, level.cellSize, slot,
                             level.squares[square.column][square.row]->position);
        made.push_back(move);
    }
    return made;
}

bool SolutionReplay::play(Level& level, const Solver::Solution& solution, std::string& why)
{
    const std::vector<Move> made = moves(level, solution);
    for (size_t i = 0; i < made.size(); ++i) {
        const Move& move = made[i];
        Shape& stencil = *level.templates[move.templateIndex];
        turn(stencil, move.turnsToCut);
        carry(stencil, move.cutAt);
        Shape* inHand = level.matterGrid->cut(stencil);
        if (!inHand) {
            why = pieceName(i) + ": the block refused the cut";
            return false;
        }

        turn(*inHand, move.turnsToLay);
        carry(*inHand, move.layAt);
        const bool laid = level.place(*inHand);
        delete inHand;
        if (!laid) {
            why = pieceName(i) + ": the maze refused the piece";
            return false;
        }
        for (const PieceCatalog::Cell& c : solution.pieces[i].cells) {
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
