#pragma once

class Level;
class Shape;

// The busiest play screen the shipped campaign can show: the level with the most squares, every
// square filled with matter, the block full and a piece in hand. Shared by the frame benchmarks.
class HeavyScene {
public:
    // Enters the play screen (the working directory must be data/) and builds the scene there.
    // Returns the level on show; it belongs to the play screen's level set.
    static Level* enter();

    // A play screen as it mostly looks: the campaign's middle level, two pieces laid (eight squares
    // filled), eight cells cut from the block and a piece in hand over the maze.
    static Level* enterTypical();

    // Squares of the level on show, all filled; 0 before enter.
    static int squares;
};
