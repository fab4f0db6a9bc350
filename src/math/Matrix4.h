#pragma once

#include "math/Vec3.h"

// Sixteen floats in GL's column-major order: element (row k, column j) is m[4 * j + k].
struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // T(position) x Rz(degrees, counter-clockwise) x T(offset), the same product GL's
    // translate/rotate/translate would leave on its stack, computed without a GL context.
    static Matrix4 translateRotateTranslate(const Vec3& position, float degrees, const Vec3& offset);

    // The matrix times (x, y, z, 1); the w of the result is dropped.
    Vec3 transformPoint(const Vec3& point) const;
};
