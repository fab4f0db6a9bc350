/*
 * Works out, in world units, the rectangles a level's maze and matter block take up, and describes
 * where they don't fit. The constructor derives a bare area for each, and a second rectangle that
 * also takes in matter drawn past the edge. problems() tests the second kind against the screen
 * and the buttons, but the bare areas against each other. warnings() reports cells that pass the
 * minimum size yet are smaller than the matter.
 */
#include "ScreenLayout.h"

#include "puzzle/Matter.h"
#include "puzzle/PlayLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float tolerance = 0.001f; // world units; touching is not overlapping

ScreenLayout::Rect square(float x, float y, float size)
{
    return ScreenLayout::Rect{x - size / 2, y - size / 2, x + size / 2, y + size / 2};
}

ScreenLayout::Rect grow(const ScreenLayout::Rect& r, float by)
{
    return ScreenLayout::Rect{r.left - by, r.bottom - by, r.right + by, r.top + by};
}

ScreenLayout::Rect unite(const ScreenLayout::Rect& a, const ScreenLayout::Rect& b)
{
    return ScreenLayout::Rect{std::min(a.left, b.left), std::min(a.bottom, b.bottom), std::max(a.right, b.right),
                              std::max(a.top, b.top)};
}

// Values travel as doubles, so patterns need %f or %g even for whole numbers. A pattern may use
// fewer than four values, as printf ignores the rest. Text beyond 399 characters is cut off.
std::string format(const char* pattern, double a, double b = 0, double c = 0, double d = 0)
{
    char text[400];
    std::snprintf(text, sizeof text, pattern, a, b, c, d);
    return text;
}

// Adds at most one message, however many edges stick out.
void offScreen(const char* what, const ScreenLayout::Rect& r, std::vector<std::string>& out)
{
    const ScreenLayout::Rect& s = ScreenLayout::screen;
    if (r.left < s.left - tolerance || r.right > s.right + tolerance || r.bottom < s.bottom - tolerance ||
        r.top > s.top + tolerance) {
        out.push_back(std::string(what) +
                      format(" reaches off the screen: x %.1f..%.1f, y %.1f..%.1f", r.left, r.right, r.bottom, r.top) +
                      format(" (screen x %g..%g, y %g..%g)", s.left, s.right, s.bottom, s.top));
    }
}

void underButtons(const char* what, const ScreenLayout::Rect& r, std::vector<std::string>& out)
{
    for (int i = 0; i < ShapeTable::count; ++i) {
        // Buttons are indexed from 0 but numbered from 1 in the message.
        if (r.overlaps(ScreenLayout::button(i)))
            out.push_back(std::string(what) + format(" lies under shape button %.0f", i + 1));
    }
    if (r.overlaps(ScreenLayout::resetButton))
        out.push_back(std::string(what) + " lies under the reset button");
}

} // namespace

const float ScreenLayout::matterReach = Matter::reach();
// The origin is the middle of the screen.
const ScreenLayout::Rect ScreenLayout::screen{-playLayout::worldWidth / 2.0f, -playLayout::worldHeight / 2.0f,
                                              playLayout::worldWidth / 2.0f, playLayout::worldHeight / 2.0f};
const ScreenLayout::Rect ScreenLayout::resetButton =
    square(playLayout::resetButton.x, playLayout::resetButton.y, playLayout::resetButtonSize);

// The index must lie within shapeButtons, as it is used unchecked.
ScreenLayout::Rect ScreenLayout::button(int index)
{
    const playLayout::Place& at = playLayout::shapeButtons[index];
    return square(at.x, at.y, playLayout::shapeButtonSize);
}

// The rectangles must cross by more than the tolerance on both axes. Two that share an edge at x =
// 10 don't overlap, since 10 < 10 - 0.001 is false.
bool ScreenLayout::Rect::overlaps(const Rect& other) const
{
    return left < other.right - tolerance && other.left < right - tolerance && bottom < other.top - tolerance &&
           other.bottom < top - tolerance;
}

ScreenLayout::ScreenLayout(Vec3 mazeCentre, Vec3 mazeSize, int columns, int rows, Vec3 blockCentre,
                           float blockCellSize, int blockColumns, int blockRows)
{
    cellWidth = mazeSize.x / static_cast<float>(columns);
    cellHeight = mazeSize.y / static_cast<float>(rows);
    mazeArea = Rect{mazeCentre.x - mazeSize.x / 2, mazeCentre.y - mazeSize.y / 2, mazeCentre.x + mazeSize.x / 2,
                    mazeCentre.y + mazeSize.y / 2};
    // Laid matter keeps its own 40..50 units, so on small squares it reaches past the maze's edge.
    const float mazeOverhang = matterReach - std::min(cellWidth, cellHeight) / 2;
    // The reach counts from a cell's centre, so only what exceeds half a cell sticks out. If it
    // were 25, cells of 40 would give 5 units of overhang, and cells of 60 a negative one, which
    // leaves the bare area.
    maze = mazeOverhang > 0 ? grow(mazeArea, mazeOverhang) : mazeArea;

    const float halfWidth = blockColumns * blockCellSize / 2;
    const float halfHeight = blockRows * blockCellSize / 2;
    blockArea = Rect{blockCentre.x - halfWidth, blockCentre.y - halfHeight, blockCentre.x + halfWidth,
                     blockCentre.y + halfHeight};
    const float inset = blockCellSize / 2;
    // The outermost cell centres lie half a cell inside the edge, and the reach is added from
    // there: with cells of 30 and a reach of 25, matter passes the edge by 10. The union keeps the
    // whole block when cells are larger than the matter.
    const Rect centres{blockArea.left + inset, blockArea.bottom + inset, blockArea.right - inset, blockArea.top - inset};
    block = unite(blockArea, grow(centres, matterReach));
}

std::vector<std::string> ScreenLayout::problems() const
{
    std::vector<std::string> out;
    // The allowance is relative to the larger side: cells about 50 units wide may differ by 0.005.
    if (std::fabs(cellWidth - cellHeight) > 0.0001f * std::max(std::fabs(cellWidth), std::fabs(cellHeight)))
        out.push_back(format("cells are %.2f x %.2f units, not square: area width / columns must equal area "
                             "height / rows",
                             cellWidth, cellHeight));
    const float narrowest = std::min(cellWidth, cellHeight);
    // The negated comparison also reports a NaN, for which a plain < would be false.
    if (!(narrowest >= smallestCell))
        out.push_back(format("cells are %g units wide, too small to see or click: give each square at least %g "
                             "units (a larger maze area, or fewer columns and rows)",
                             narrowest, smallestCell));
    offScreen("maze", maze, out);
    underButtons("maze", maze, out);
    offScreen("matter block", block, out);
    underButtons("matter block", block, out);
    if (blockArea.overlaps(mazeArea))
        out.push_back("matter block overlaps the maze");
    return out;
}

std::vector<std::string> ScreenLayout::warnings() const
{
    std::vector<std::string> out;
    const float narrowest = std::min(cellWidth, cellHeight);
    // Below the smallest cell it is a problem already.
    if (narrowest >= smallestCell && narrowest < Matter::smallestSize)
        out.push_back(format("cells are %g units wide, smaller than the matter drawn in them (%g to %g units), so "
                             "laid pieces pile over each other: give each square at least %g units (a larger maze "
                             "area, or fewer columns and rows)",
                             narrowest, Matter::smallestSize, Matter::largestSize, Matter::smallestSize));
    return out;
}
