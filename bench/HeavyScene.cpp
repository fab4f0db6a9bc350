/*
 * Builds fixed play-screen scenes by changing the live game state directly. Both builders switch
 * to the play screen if needed, select a level, fill squares with new matter and hand a new piece
 * to liveMode. They return null when the set has no current level, so callers must check. Only
 * enter updates squares.
 */
#include "HeavyScene.h"

#include "app/State.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"
#include "puzzle/Matter.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/Shape.h"
#include "puzzle/ShapeTable.h"
#include "puzzle/Square.h"
#include "screens/Screens.h"

int HeavyScene::squares = 0;

Level* HeavyScene::enterTypical()
{
    if (currentState != &liveMode)
        switchState(&liveMode);
    LevelSet* set = liveMode.levelSet;
    set->select(set->count() / 2);
    Level* level = set->current();
    if (!level)
        return nullptr;
    // Fills the first eight squares that are not closed, column by column; a level with fewer open
    // squares gets fewer.
    int filled = 0;
    for (int c = 0; c < level->columns && filled < 8; ++c)
        for (int r = 0; r < level->rows && filled < 8; ++r)
            if (level->squares[c][r]->kind != Square::closed) {
                level->squares[c][r]->setOccupant(new Matter);
                ++filled;
            }
    auto& block = level->matterGrid->cells;
    // Walks along a row of the block before starting the next: with five columns, k = 7 would
    // clear column 2, row 1.
    for (int k = 0; k < 8; ++k) {
        delete block[k % block.size()][k / block.size()];
        block[k % block.size()][k / block.size()] = nullptr;
    }
    const ShapeTable::Entry& entry = ShapeTable::entries[2];
    Shape* piece = new Shape(entry.columns, entry.rows, level->cellSize, 0, false);
    for (const auto& cell : entry.cells)
        piece->setCell(new Matter, cell[0], cell[1]);
    piece->position = set->mazeCentre;
    // The old piece has to go before the pointer to it is overwritten.
    if (liveMode.holdingPiece())
        delete liveMode.inHand;
    liveMode.inHand = piece;
    return level;
}

Level* HeavyScene::enter()
{
    if (currentState != &liveMode)
        switchState(&liveMode);
    LevelSet* set = liveMode.levelSet;
    int heaviest = 0;
    // With >= the last of equals wins: sizes 64, 80, 80 pick index 2.
    for (int n = 0; n < set->count(); ++n)
        if (set->levels[n]->columns * set->levels[n]->rows >=
            set->levels[heaviest]->columns * set->levels[heaviest]->rows)
            heaviest = n;
    set->select(heaviest);
    Level* level = set->current();
    if (!level)
        return nullptr;
    for (int c = 0; c < level->columns; ++c)
        for (int r = 0; r < level->rows; ++r)
            level->squares[c][r]->setOccupant(new Matter);
    squares = level->columns * level->rows;

    // A four-long piece over the middle of the maze, owned by the play screen from here on.
    const ShapeTable::Entry& entry = ShapeTable::entries[0];
    Shape* piece = new Shape(entry.columns, entry.rows, level->cellSize, 0, false);
    for (const auto& cell : entry.cells)
        piece->setCell(new Matter, cell[0], cell[1]);
    piece->position = set->mazeCentre;
    liveMode.inHand = piece;
    return level;
}
