#pragma once

#include "anim/BlendInterval.h"
#include "math/Matrix4.h"
#include "math/Vec3.h"
#include "render/Sprite.h"

#include <vector>

class Matter;

// A small grid of matter cells that moves and turns as one body. A template (one of a level's
// seven stencils) draws as its picture and keeps its cells hidden; a piece (cut from the block)
// draws its cells.
class Shape final : public Sprite {
public:
    // angle is the shape's turn in degrees, kept within one turn like every later one.
    Shape(int columns, int rows, float cellSize, float angle, bool isTemplate);
    ~Shape(); // deletes the cells it still holds, then the turn interval
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;

    // Puts matter (or null) into slot (column, row) and lays it out. Null only detaches: the caller
    // takes the matter over. Storing the matter the slot already holds keeps it. A slot outside
    // the grid takes nothing and the caller keeps the matter.
    void setCell(Matter* matter, int column, int row);

    // World position of a filled cell's centre, through the matrix of the last update.
    Vec3 cellPosition(int column, int row) const;
    // Centre of slot (column, row) in shape-local units, the grid's centre at the origin.
    Vec3 localPosition(int column, int row) const;

    // Steps the turn and the cells' animations (dt in seconds), then recomputes the matrix.
    void update(float dt);
    void draw() override;

    // Degrees, always within one turn (above -360, below 360). Lives in the turn interval's end
    // value; only turn changes it.
    float targetAngle() const { return turnInterval->to; }
    // A quarter turn: degrees is +90 or -90. Turns the target at once and the picture over 0.15 s.
    // A target that reaches a whole turn moves back by one, and the picture with it, unseen.
    // The picture is never left a whole turn behind the target.
    void turn(float degrees);

    // Recomputes the matrix from position, target angle and offset.
    void updateMatrix();

    // Owned. Linear blend of this shape's rotation towards targetAngle over 0.15 s; idle until started.
    BlendInterval<Sprite, float>* turnInterval;
    bool isTemplate;
    int columns;
    int rows;
    float cellSize; // world units
    // [column][row], row 0 at the top. Owned; null is an empty slot.
    std::vector<std::vector<Matter*>> cells;
    // Shape-local to world units: T(position) x Rz(targetAngle) x T(offset). Set by the constructor
    // and by every update; stale while position or target angle change between updates.
    Matrix4 matrix;

    static constexpr float turnSeconds = 0.15f; // seconds the picture takes for a quarter turn
    static constexpr float fullTurn = 360;      // degrees
};
