#pragma once

#include "puzzle/ShapeTable.h"

#include <vector>

// The seven templates in every orientation a quarter turn can give them, as grid offsets
// (column right, row down) taken from the real Shape's matrix, so the solver turns pieces exactly
// as the game does.
class PieceCatalog {
public:
    static constexpr int templates = ShapeTable::count;
    static constexpr int cellsPerPiece = ShapeTable::cellsPerShape;
    static constexpr int allTemplates = (1 << templates) - 1;
    // The letters the shapes go by, in button order: the straight piece, T, the square, J, L, S, Z.
    static constexpr const char* letters = "ITOJLSZ";

    struct Cell {
        int column;
        int row;
    };
    // One distinct layout of a template: its cells shifted so the smallest column and row are 0.
    struct Orientation {
        int templateIndex; // 0..6, shape button templateIndex + 1
        int angle;         // degrees, 0, 90, 180 or 270: the first target angle giving this layout
        Cell cells[cellsPerPiece]; // sorted by column, then row
        int columns;       // width of the layout in cells
        int rows;          // height of the layout in cells
    };

    // Every template in every quarter turn.
    PieceCatalog();
    // Only the templates whose bit (1 << templateIndex) is set in templateMask; without quarter
    // turns, each only as it lies unturned. The grader asks what a level needs this way.
    PieceCatalog(int templateMask, bool quarterTurns);

    // Every distinct layout, templates in button order, angles ascending.
    const std::vector<Orientation>& orientations() const { return all; }

    // The layout of the template turned to the angle (any multiple of 90 degrees), whether or not
    // an earlier angle gave the same layout.
    Orientation layout(int templateIndex, int angle) const;

    // The template's slot cells (column, row of the template grid) in their table order, and the
    // grid offset each lands on at the angle, before the shift to 0. Used to aim a real shape.
    static void slotOffsets(int templateIndex, int angle, Cell slots[cellsPerPiece], Cell landed[cellsPerPiece]);

private:
    std::vector<Orientation> all;
};
