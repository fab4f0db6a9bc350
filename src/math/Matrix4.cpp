#include "math/Matrix4.h"

#include <cmath>

Matrix4 Matrix4::translateRotateTranslate(const Vec3& position, float degrees, const Vec3& offset)
{
    // GL builds its rotation from the angle in double-free float math; match it closely.
    const float radians = degrees * 3.14159265358979323846f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    Matrix4 r;
    r.m[0] = c;
    r.m[1] = s;
    r.m[4] = -s;
    r.m[5] = c;
    // Translation column: position + R * offset.
    r.m[12] = position.x + c * offset.x - s * offset.y;
    r.m[13] = position.y + s * offset.x + c * offset.y;
    r.m[14] = position.z + offset.z;
    return r;
}

Vec3 Matrix4::transformPoint(const Vec3& p) const
{
    Vec3 out;
    out.x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    out.y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    out.z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    return out;
}
