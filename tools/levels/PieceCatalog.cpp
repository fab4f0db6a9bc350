/*
 * Builds the list of distinct piece layouts by turning a real Shape and reading where its cells
 * land. slotOffsets does the turning, layout shifts the result to start at 0 and sorts it, and the
 * constructor drops a layout that an earlier angle of the same template already gave.
 */
#include "PieceCatalog.h"

#include "puzzle/Matter.h"
#include "puzzle/Shape.h"
#include "puzzle/ShapeTable.h"

#include <algorithm>
#include <cmath>

namespace {

// floor keeps neighbouring half-unit centres one apart across zero: -0.5 gives -1, 0.5 gives 0 and
// 1.5 gives 1. A bare cast would round negatives towards zero.
int toGrid(float value)
{
    // Cell centres sit on whole or half units; adding a quarter keeps float noise off the floor.
    return static_cast<int>(std::floor(value + 0.25f));
}

} // namespace

void PieceCatalog::slotOffsets(int templateIndex, int angle, Cell slots[cellsPerPiece], Cell landed[cellsPerPiece])
{
    const ShapeTable::Entry& entry = ShapeTable::entries[templateIndex];
    Shape shape(entry.columns, entry.rows, 1.0f, static_cast<float>(angle), true);
    for (int i = 0; i < cellsPerPiece; ++i)
        shape.setCell(new Matter, entry.cells[i][0], entry.cells[i][1]);
    for (int i = 0; i < cellsPerPiece; ++i) {
        slots[i] = Cell{entry.cells[i][0], entry.cells[i][1]};
        const Vec3 p = shape.cellPosition(slots[i].column, slots[i].row);
        // World y grows upwards, rows grow downwards.
        landed[i] = Cell{toGrid(p.x), toGrid(-p.y)};
    }
}

PieceCatalog::Orientation PieceCatalog::layout(int templateIndex, int angle) const
{
    Cell slots[cellsPerPiece];
    Cell landed[cellsPerPiece];
    slotOffsets(templateIndex, angle, slots, landed);
    Orientation o{};
    o.templateIndex = templateIndex;
    // The second remainder brings negative angles into 0..270: -90 becomes 270, and 450 becomes
    // 90.
    o.angle = ((angle % 360) + 360) % 360;
    int minColumn = landed[0].column;
    int minRow = landed[0].row;
    for (const Cell& c : landed) {
        minColumn = std::min(minColumn, c.column);
        minRow = std::min(minRow, c.row);
    }
    for (int i = 0; i < cellsPerPiece; ++i) {
        o.cells[i] = Cell{landed[i].column - minColumn, landed[i].row - minRow};
        o.columns = std::max(o.columns, o.cells[i].column + 1);
        o.rows = std::max(o.rows, o.cells[i].row + 1);
    }
    // Sorting lets layouts be compared cell by cell, but it loses the table order, so cells[i] no
    // longer belongs to slot i.
    std::sort(o.cells, o.cells + 4, [](const Cell& a, const Cell& b) {
        return a.column != b.column ? a.column < b.column : a.row < b.row;
    });
    return o;
}

PieceCatalog::PieceCatalog() : PieceCatalog(allTemplates, true) {}

PieceCatalog::PieceCatalog(int templateMask, bool quarterTurns)
{
    for (int t = 0; t < templates; ++t) {
        if (!(templateMask >> t & 1))
            continue;
        // Duplicates are sought only from here on, within the same template. A 2 x 2 layout looks
        // alike at every angle and is stored once, with angle 0.
        const size_t first = all.size();
        for (int angle = 0; angle < (quarterTurns ? 360 : 90); angle += 90) {
            const Orientation o = layout(t, angle);
            bool seen = false;
            for (size_t k = first; k < all.size(); ++k) {
                seen = seen || std::equal(o.cells, o.cells + 4, all[k].cells, [](const Cell& a, const Cell& b) {
                           return a.column == b.column && a.row == b.row;
                       });
            }
            if (!seen)
                all.push_back(o);
        }
    }
}
