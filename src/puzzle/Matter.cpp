/*
 * Builds a matter cell's three looping blends and works out how far the cell can cover. Each cell
 * draws three phases from the one shared Random sequence, so the order in which cells are made
 * decides how they move.
 */
#include "puzzle/Matter.h"

#include "anim/BlendInterval.h"
#include "anim/Parallel.h"
#include "anim/SineEvaluator.h"
#include "puzzle/Random.h"
#include "render/TextureCache.h"

#include <cmath>

namespace {

float randomPhase()
{
    return static_cast<float>(Random::next() * 0.5 / 3.14159);
}

} // namespace

float Matter::reach()
{
    const float turned = largestTurn * 3.14159265f / 180;
    // Half the width of a turned square's bounding box, which grows with the turn up to 45
    // degrees: 25 * (0.866 + 0.5) is about 34.2.
    return largestSize / 2 * (std::cos(turned) + std::sin(turned));
}

Matter::Matter() : animation(nullptr)
{
    texture = TextureCache::get("./img/piece.png");
    using Blend = BlendInterval<Sprite, float>;
    // The phases are drawn alpha first, then rotation, then scale; the group holds them the other way.
    Blend* alpha = new Blend(8, 1, this, &Sprite::setAlpha, 0.9f, 0.6f, new SineEvaluator(4, randomPhase()));
    Blend* turn = new Blend(8, 1, this, &Sprite::setRotation, -largestTurn, largestTurn, new SineEvaluator(8, randomPhase()));
    Blend* size = new Blend(8, 1, this, &Sprite::setScale, smallestSize, largestSize, new SineEvaluator(4, randomPhase()));
    animation = new Parallel({size, turn, alpha});
    animation->start();
    animation->loops = -1;
}

Matter::~Matter()
{
    delete animation;
}
