#include "puzzle/MatterGrid.h"

#include "anim/Parallel.h"
#include "puzzle/Matter.h"
#include "puzzle/Shape.h"

#include <GL/gl.h>

namespace {

// Truncates toward zero like a plain cast, but a point far outside (or no number at all) lands
// on a cell far outside instead of overflowing the int.
int truncatedCell(float cells)
{
    constexpr float far = 1.0e9f;
    if (!(cells > -far))
        return -1000000000;
    if (cells > far)
        return 1000000000;
    return static_cast<int>(cells);
}

} // namespace

MatterGrid::MatterGrid(int columns, int rows, float cellSize, Vec3 position)
    : columns(columns), rows(rows), cellSize(cellSize), position(position),
      cells(columns > 0 ? columns : 0, std::vector<Matter*>(rows > 0 ? rows : 0, nullptr))
{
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
    glPushMatrix();
    glTranslatef(position.x, position.y, position.z);
    for (auto& column : cells)
        for (Matter* matter : column)
            if (matter)
                matter->draw();
    glPopMatrix();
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
    float dx = point.x - origin.x;
    float dy = point.y - origin.y;
    // Left of or below the block is -1 or further out, never 0.
    if (dx < 0)
        dx = dx - cellSize;
    if (dy < 0)
        dy = dy - cellSize;
    const int column = truncatedCell(dx / cellSize);
    const int row = rows - 1 - truncatedCell(dy / cellSize);
    return Vec2{static_cast<float>(column), static_cast<float>(row)};
}

Shape* MatterGrid::cut(const Shape&)
{
    return nullptr;
}
