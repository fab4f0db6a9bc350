#include "puzzle/Square.h"

#include "puzzle/Matter.h"
#include "render/TextureCache.h"

Square::Square(int kind, Vec3 scale, Vec3 position) : kind(kind)
{
    this->position = position;
    this->scale = scale;
    useTexMatrix = true;
    if (kind < closed) {
        // A 4 x 4 sheet in mask order; the window stays 0.005 inside its tile's edges.
        texture = TextureCache::get("./img/maze2.jpg");
        texOffset[0] = 0.25f * (kind % 4) + 0.005f;
        texOffset[1] = 0.25f * (kind / 4) + 0.005f;
        texScale[0] = 0.24f;
        texScale[1] = 0.24f;
    } else {
        texture = TextureCache::get("./img/maze_special.jpg");
        texOffset[0] = 0.25f * (kind - closed) + 0.005f;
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

int Square::effectiveWalls() const
{
    if (kind >= 0 && kind < closed)
        return kind;
    if (kind == start || kind == end)
        return 10;
    return 0;
}
