/*
 * Constant rows pairing each shape's two pictures with its grid size and filled slots.
 */
#include "puzzle/ShapeTable.h"

// Row 0 is the top, so the second entry is a bar of three with one square above its middle.
const ShapeTable::Entry ShapeTable::entries[ShapeTable::count] = {
    {"./img/shape1a.png", "./img/shape1.png", 4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
    {"./img/shape2a.png", "./img/shape2.png", 3, 2, {{0, 1}, {1, 1}, {2, 1}, {1, 0}}},
    {"./img/shape3a.png", "./img/shape3.png", 2, 2, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
    {"./img/shape4a.png", "./img/shape4.png", 2, 3, {{1, 0}, {1, 1}, {1, 2}, {0, 2}}},
    {"./img/shape5a.png", "./img/shape5.png", 2, 3, {{0, 0}, {0, 1}, {0, 2}, {1, 2}}},
    {"./img/shape6a.png", "./img/shape6.png", 3, 2, {{1, 0}, {2, 0}, {0, 1}, {1, 1}}},
    {"./img/shape7a.png", "./img/shape7.png", 3, 2, {{0, 0}, {1, 0}, {1, 1}, {2, 1}}},
};
