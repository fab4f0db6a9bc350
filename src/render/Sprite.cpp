#include "render/Sprite.h"

#include "base/Seams.h"
#include "render/Graphics.h"
#include "render/TextureCache.h"

int Sprite::unitQuadList = 0;
// Matches a new GL context, where texturing and blending start switched off.
uint32_t Sprite::boundTexture = Texture::none;
bool Sprite::blendApplied = false;
bool Sprite::bindingStale = false;

Sprite::Sprite()
{
    // Without a current context there is nothing to build into; the next construction tries again.
    if (unitQuadList == 0 && Seams::glContextCurrent())
        unitQuadList = Graphics::buildUnitQuad();
    displayList = unitQuadList;
}

Sprite::~Sprite()
{
    if (texture)
        texture->release();
}

void Sprite::draw()
{
    // Without the unit quad (built while no GL context was current) nothing would show: no GL call.
    if (hidden || displayList == 0)
        return;
    Graphics::drawSprite(*this);
}

bool Sprite::contains(const Vec3& p) const
{
    // Scale is the full size: a width of 75 at x = 350 covers 312.5 to 387.5.
    const float halfWidth = 0.5f * scale.x;
    const float halfHeight = 0.5f * scale.y;
    return position.x - halfWidth <= p.x && p.x <= position.x + halfWidth
        && position.y - halfHeight <= p.y && p.y <= position.y + halfHeight;
}

int Sprite::setTexture(const char* path)
{
    if (texture)
        texture->release();
    texture = TextureCache::get(path);
    return static_cast<int>(texture->name);
}
