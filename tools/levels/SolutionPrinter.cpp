/*
 * Draws a solution as plain text: the maze, the block, then one line per piece. Piece i has the
 * same letter in all three, so pieces and cuts must run in the same order, with a cut for every
 * piece. Both drawings first fill a flat array of letters, indexed column by column, and then
 * print it row by row.
 */
#include "SolutionPrinter.h"

#include "puzzle/Level.h"
#include "puzzle/Maze.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/Square.h"

#include <vector>

namespace {

char letter(size_t piece)
{
    // Pieces 0 to 25 get A to Z and 26 to 51 get a to z; from 52 on the small letters repeat.
    return static_cast<char>(piece < 26 ? 'A' + piece : 'a' + (piece - 26) % 26);
}

std::string cellList(const PieceCatalog::Cell cells[PieceCatalog::cellsPerPiece])
{
    std::string text;
    for (int i = 0; i < PieceCatalog::cellsPerPiece; ++i)
        text += (i ? " (" : "(") + std::to_string(cells[i].column) + "," + std::to_string(cells[i].row) + ")";
    return text;
}

} // namespace

std::string SolutionPrinter::print(const Level& level, const Solver::Solution& solution)
{
    const int columns = level.columns;
    const int rows = level.rows;
    // Zero means that no piece covers the square, which the drawing below tests for.
    std::vector<char> owner(static_cast<size_t>(columns * rows), 0);
    for (size_t i = 0; i < solution.pieces.size(); ++i) {
        for (const PieceCatalog::Cell& c : solution.pieces[i].cells)
            owner[static_cast<size_t>(c.column * rows + c.row)] = letter(i);
    }
    auto walls = [&](int c, int r) { return maze::wallsThatStopPlacing(level.squares[c][r]->kind); };
    // A wall shows when either side records it, as for placing; the check warns when only one does.
    auto wallRight = [&](int c, int r) {
        // The edge test comes first: it draws the outer border and keeps walls(c + 1, r) from
        // reading past the last column.
        return c + 1 >= columns || (walls(c, r) & maze::rightWall) || (walls(c + 1, r) & maze::leftWall);
    };
    auto wallBelow = [&](int c, int r) {
        return r + 1 >= rows || (walls(c, r) & maze::bottomWall) || (walls(c, r + 1) & maze::topWall);
    };

    std::string out = "+";
    for (int c = 0; c < columns; ++c)
        out += "---+";
    out += "\n";
    for (int r = 0; r < rows; ++r) {
        // Each square adds three characters and a wall or gap to line, and four characters to
        // under, so the two rows stay aligned.
        std::string line = "|";
        std::string under = "+";
        for (int c = 0; c < columns; ++c) {
            const int kind = level.squares[c][r]->kind;
            const char mark = owner[static_cast<size_t>(c * rows + r)];
            if (kind == maze::closed) {
                line += mark ? std::string("#") + mark + "#" : "###";
            } else {
                line += kind == maze::start ? 'S' : kind == maze::end ? 'E' : ' ';
                line += mark ? mark : '.';
                line += ' ';
            }
            line += wallRight(c, r) ? '|' : ' ';
            under += wallBelow(c, r) ? "---+" : "   +";
        }
        out += line + "\n" + under + "\n";
    }

    const MatterGrid& block = *level.matterGrid;
    // Slots that no cut claims keep their o and show as left over.
    std::vector<char> cutFrom(static_cast<size_t>(block.columns * block.rows), 'o');
    for (size_t i = 0; i < solution.cuts.size(); ++i) {
        for (const PieceCatalog::Cell& c : solution.cuts[i].cells)
            cutFrom[static_cast<size_t>(c.column * block.rows + c.row)] = letter(i);
    }
    out += "\nblock (o: matter left over)\n";
    for (int r = 0; r < block.rows; ++r) {
        std::string line = " ";
        for (int c = 0; c < block.columns; ++c) {
            line += ' ';
            line += cutFrom[static_cast<size_t>(c * block.rows + r)];
        }
        out += line + "\n";
    }
    out += "\n";
    for (size_t i = 0; i < solution.pieces.size(); ++i) {
        const Solver::Piece& piece = solution.pieces[i];
        const BlockPacker::Cut& cut = solution.cuts[i];
        // The one-character string makes + join text; a bare char would be added to the literal's
        // pointer as a number. The template number is one-based, like the shape buttons.
        out += std::string(1, letter(i)) + ": template " + std::to_string(cut.templateIndex + 1) + " turned " +
               std::to_string(cut.angle) + ", cut from block slots " + cellList(cut.cells) + "; turned " +
               std::to_string(piece.angle) + ", laid on squares " + cellList(piece.cells) + "\n";
    }
    return out;
}
