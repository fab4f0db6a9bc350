#pragma once

#include "math/Vec3.h"

#include <string>
#include <vector>

// Where a level's maze and matter block fall on the play screen's world, and whether they stay on it
// and clear of the play screen's buttons.
class ScreenLayout {
public:
    struct Rect {
        float left;   // world units
        float bottom; // world units
        float right;  // world units
        float top;    // world units
        bool overlaps(const Rect& other) const;
    };

    // The maze area (header centre and size) and the block as the level built it: its centre,
    // cell size and cells across and down.
    ScreenLayout(Vec3 mazeCentre, Vec3 mazeSize, int columns, int rows, Vec3 blockCentre, float blockCellSize,
                 int blockColumns, int blockRows);

    // One line per problem, empty when the level fits.
    std::vector<std::string> problems() const;
    // One line per thing that plays but reads badly: squares smaller than the matter drawn on
    // them, so laid pieces pile over each other and the walls.
    std::vector<std::string> warnings() const;

    // The area a placed or unplaced matter cell may cover around its centre, as the matter sways.
    static const float matterReach; // world units
    // Squares narrower than this are hard to see and to hit with the pointer (a world unit is a
    // pixel in the window the game opens).
    static constexpr float smallestCell = 10; // world units

    Rect maze;      // the maze's squares and the matter laid on them
    Rect mazeArea;  // the squares alone
    Rect block;     // the block's cells as drawn, and the slots that cutting aims at
    Rect blockArea; // the slots alone
    float cellWidth;  // world units
    float cellHeight; // world units

    static const Rect screen;
    static const Rect resetButton;
    // Shape button index + 1.
    static Rect button(int index);
};
