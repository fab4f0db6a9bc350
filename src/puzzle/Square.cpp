#include "puzzle/Square.h"

#include "puzzle/Matter.h"
#include "render/TextureCache.h"

namespace {

// The wall sheet holds its tiles in mask order, tilesAcross to a row; the special sheet is one row
// of quarters: closed, start, end.
constexpr int tilesAcross = 4;
constexpr float tileSpan = 1.0f / tilesAcross; // of the picture's width and height

} // namespace

Square::Square(int kind, Vec3 scale, Vec3 position) : kind(kind)
{
    this->position = position;
    this->scale = scale;
    useTexMatrix = true;
    if (maze::isWallMask(kind)) {
        // The window stays 0.005 inside its tile's edges.
        texture = TextureCache::get("./img/maze2.jpg");
        texOffset[0] = tileSpan * (kind % tilesAcross) + 0.005f;
        texOffset[1] = tileSpan * (kind / tilesAcross) + 0.005f;
        texScale[0] = 0.24f;
        texScale[1] = 0.24f;
    } else {
        texture = TextureCache::get("./img/maze_special.jpg");
        texOffset[0] = tileSpan * (kind - closed) + 0.005f;
        texOffset[1] = 0.05f;
        texScale[0] = 0.24f;
        texScale[1] = 0.9f;
    }
}

Square::~Square()
{
    delete occupant; // the Sprite part gives back the texture
}

void Square::draw()
{
    Sprite::draw();
    if (occupant)
        occupant->draw();
}

Matter* Square::setOccupant(Matter* matter)
{
    // Storing the matter the square already holds must not free it.
    if (occupant && occupant != matter)
        delete occupant;
    occupant = matter;
    if (matter) {
        matter->position = position;
        matter->scale = scale;
        matter->rotation = rotation;
    }
    return matter;
}
