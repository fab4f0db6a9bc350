/*
 * Fills a block with matter, finds the slot under a point and cuts pieces out of the block. Slots
 * hold owning pointers, and a null slot is a hole left by a cut. Matter positions are relative to
 * the block's centre, while origin is the block's bottom-left corner in the space of position,
 * which cellAt needs for its lookup.
 */
#include "puzzle/MatterGrid.h"

#include "anim/Parallel.h"
#include "math/GridCell.h"
#include "puzzle/Footprint.h"
#include "puzzle/Matter.h"
#include "puzzle/Shape.h"
#include "render/SpriteGroup.h"

MatterGrid::MatterGrid(int columns, int rows, float cellSize, Vec3 position)
    : columns(columns), rows(rows), cellSize(cellSize), position(position),
      cells(columns > 0 ? columns : 0, std::vector<Matter*>(rows > 0 ? rows : 0, nullptr))
{
    // Centres of the top-left cell, with the block centred on 0. For 4 columns, 2 rows and cell
    // size 10, x0 is -15 and y0 is 5; columns run to x = 15 and the lower row lies at y = -5, so
    // origin ends up at position + (-20, -10).
    const float half = cellSize * 0.5f;
    const float x0 = half - columns * cellSize * 0.5f;
    const float y0 = rows * cellSize * 0.5f - half;
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            Matter* matter = new Matter;
            matter->scale = Vec3{cellSize, cellSize, cellSize};
            matter->position = Vec3{x0 + i * cellSize, y0 - j * cellSize, 0};
            cells[i][j] = matter;
        }
    }
    // The bottom-left corner; an empty block keeps the formula's value.
    const Vec3 corner = columns > 0 && rows > 0 ? cells[0][rows - 1]->position : Vec3{x0, y0 - (rows - 1) * cellSize, 0};
    origin = Vec3{position.x + corner.x - half, position.y + corner.y - half, position.z + corner.z};
}

MatterGrid::~MatterGrid()
{
    for (auto& column : cells)
        for (Matter* matter : column)
            delete matter;
}

void MatterGrid::draw()
{
    SpriteGroup::draw(cells, position);
}

void MatterGrid::update(float dt)
{
    for (auto& column : cells)
        for (Matter* matter : column)
            if (matter)
                matter->animation->advance(dt);
}

Vec2 MatterGrid::cellAt(const Vec3& point) const
{
    return gridCellAt(point, origin, cellSize, rows);
}

bool MatterGrid::slotUnder(const Shape& templateShape, int column, int row, int& gridColumn, int& gridRow) const
{
    const Vec2 cell = cellAt(templateShape.cellPosition(column, row));
    gridColumn = static_cast<int>(cell.x);
    gridRow = static_cast<int>(cell.y);
    return gridColumn >= 0 && gridColumn < columns && gridRow >= 0 && gridRow < rows;
}

// Returns a new piece that the caller owns, or null with the block unchanged. Empty template cells
// need no matter under them.
Shape* MatterGrid::cut(const Shape& templateShape)
{
    // A cut is all or nothing: every template cell must find matter of its own before any is taken.
    Footprint footprint;
    for (int c = 0; c < templateShape.columns; ++c) {
        for (int r = 0; r < templateShape.rows; ++r) {
            if (!templateShape.cells[c][r])
                continue;
            int gc = 0;
            int gr = 0;
            // The order of the tests matters: slotUnder must confirm the range before cells is
            // indexed, and only a slot that still holds matter is offered to the footprint.
            if (!slotUnder(templateShape, c, r, gc, gr) || !cells[gc][gr] || !footprint.add(c, r, gc, gr))
                return nullptr;
        }
    }

    Shape* piece = new Shape(templateShape.columns, templateShape.rows, cellSize, templateShape.targetAngle(), false);
    for (const Footprint::Cell& at : footprint.cells) {
        // The matter passes from the block to the piece.
        piece->setCell(cells[at.gridColumn][at.gridRow], at.shapeColumn, at.shapeRow);
        // Clearing the slot ends the block's ownership; otherwise its destructor would delete
        // matter that now belongs to the piece, and update would go on advancing it.
        cells[at.gridColumn][at.gridRow] = nullptr;
    }
    return piece;
}
