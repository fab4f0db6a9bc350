#pragma once

#include "render/Sprite.h"

class Parallel;

// One cell of matter: a sprite that pulses in size (40..50), sways in angle (-30..30 degrees) and
// breathes in alpha (0.9..0.6), each cell out of step with the others. Exactly one owner at a
// time (a block slot, a shape slot or a maze square); moved between owners, never copied.
class Matter final : public Sprite {
public:
    Matter();
    ~Matter();
    Matter(const Matter&) = delete;
    Matter& operator=(const Matter&) = delete;

    // How large a cell draws, whatever the square or slot it lies on (world units), and how far it
    // turns either way (degrees).
    static constexpr float smallestSize = 40;
    static constexpr float largestSize = 50;
    static constexpr float largestTurn = 30;
    // How far a cell may cover from its centre, along x or along y, at its largest and most turned.
    static float reach();

    // Owned; three sine blends of this cell's scale, rotation and alpha, looping forever.
    // The cell's owner advances it once a frame.
    Parallel* animation;
};
