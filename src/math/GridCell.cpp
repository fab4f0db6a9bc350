/*
 * Measures the point from the grid's corner in whole cells, then counts the rows from the top
 * instead of the bottom.
 */
#include "math/GridCell.h"

namespace {

int truncatedCell(float cells)
{
    constexpr float far = 1.0e9f;
    // Written as a negated test so that NaN, which fails every comparison, ends here too and never
    // reaches the cast.
    if (!(cells > -far))
        return -1000000000;
    if (cells > far)
        return 1000000000;
    return static_cast<int>(cells);
}

} // namespace

Vec2 gridCellAt(const Vec3& point, const Vec3& origin, float cellSize, int rows)
{
    float dx = point.x - origin.x;
    float dy = point.y - origin.y;
    // The cast cuts toward zero, so a negative distance is first moved one cell out: with cells of
    // 10, -3 becomes -13 and gives -1, not 0.
    if (dx < 0)
        dx = dx - cellSize;
    if (dy < 0)
        dy = dy - cellSize;
    const int column = truncatedCell(dx / cellSize);
    const int row = rows - 1 - truncatedCell(dy / cellSize);
    return Vec2{static_cast<float>(column), static_cast<float>(row)};
}
