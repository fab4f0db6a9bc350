/*
 * Brackets a group's sprite draws with a matrix save and restore.
 */
#include "render/SpriteGroup.h"

#include "render/Graphics.h"
#include "render/Sprite.h"

bool SpriteGroup::begin(const Vec3& translate, const float* degrees)
{
    // After false nothing was saved, so end must not be called.
    if (Sprite::unitQuadList == 0)
        return false;
    Graphics::beginGroup(translate, degrees);
    return true;
}

void SpriteGroup::end()
{
    Graphics::endGroup();
}
