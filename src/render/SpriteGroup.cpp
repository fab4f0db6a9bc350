/*
 * Saves and moves the matrix for a group; each begin that returns true needs one end to restore
 * it.
 */
#include "render/SpriteGroup.h"

#include "render/Sprite.h"

#include <GL/gl.h>

bool SpriteGroup::begin(const Vec3& translate, const float* degrees)
{
    if (Sprite::unitQuadList == 0)
        return false;
    glPushMatrix();
    glTranslatef(translate.x, translate.y, translate.z);
    if (degrees)
        glRotatef(*degrees, 0, 0, 1);
    return true;
}

void SpriteGroup::end()
{
    glPopMatrix();
}
