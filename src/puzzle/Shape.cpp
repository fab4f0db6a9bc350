#include "puzzle/Shape.h"

#include "anim/Parallel.h"
#include "puzzle/Matter.h"
#include "render/SpriteGroup.h"

#include <cmath>

Shape::Shape(int columns, int rows, float cellSize, float angle, bool isTemplate)
    : turnInterval(nullptr), isTemplate(isTemplate), columns(columns), rows(rows), cellSize(cellSize),
      cells(columns > 0 ? columns : 0, std::vector<Matter*>(rows > 0 ? rows : 0, nullptr))
{
    angle = std::fmod(angle, fullTurn);
    rotation = angle;
    scale = Vec3{columns * cellSize, rows * cellSize, 1};
    turnInterval = new BlendInterval<Sprite, float>(turnSeconds, 1, this, &Sprite::setRotation,
                                                    &Sprite::getRotation, angle, nullptr);
    // Idle until the first quarter turn.
    turnInterval->finished = true;
    updateMatrix();
}

Shape::~Shape()
{
    for (auto& column : cells)
        for (Matter* matter : column)
            delete matter;
    delete turnInterval;
}

void Shape::setCell(Matter* matter, int column, int row)
{
    // A slot that is not there takes nothing; the caller keeps the matter.
    if (column < 0 || column >= columns || row < 0 || row >= rows)
        return;
    Matter*& slot = cells[column][row];
    if (slot && matter && slot != matter)
        delete slot;
    slot = matter;
    if (!matter)
        return;
    matter->scale = Vec3{cellSize, cellSize, cellSize};
    matter->rotation = 0;
    matter->position = localPosition(column, row);
}

Vec3 Shape::localPosition(int column, int row) const
{
    return Vec3{(column + 0.5f) * cellSize - 0.5f * columns * cellSize,
                0.5f * rows * cellSize - (row + 0.5f) * cellSize, 0};
}

Vec3 Shape::cellPosition(int column, int row) const
{
    return matrix.transformPoint(localPosition(column, row));
}

void Shape::update(float dt)
{
    turnInterval->advance(dt);
    for (auto& column : cells)
        for (Matter* matter : column)
            if (matter)
                matter->animation->advance(dt);
    updateMatrix();
}

void Shape::updateMatrix()
{
    matrix = Matrix4::translateRotateTranslate(position, targetAngle(), offset);
}

void Shape::turn(float degrees)
{
    float target = turnInterval->to + degrees;
    // Left to grow, the target would lose its quarter turns to float rounding after some 370,000
    // turns one way. A whole turn back, for the picture too, shows the same thing.
    if (target >= fullTurn || target <= -fullTurn) {
        const float back = target > 0 ? -fullTurn : fullTurn;
        target += back;
        rotation += back;
    }
    // Should turns come faster than frames, the picture is left at most a turn behind, so its
    // angle stays as exact as the target's.
    if (rotation - target >= fullTurn)
        rotation -= fullTurn;
    else if (target - rotation >= fullTurn)
        rotation += fullTurn;
    turnInterval->to = target;
    turnInterval->start();
}

void Shape::draw()
{
    if (isTemplate) {
        Sprite::draw();
        return;
    }
    SpriteGroup::draw(cells, position, rotation);
}
