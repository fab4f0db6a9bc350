#pragma once

// Two floats. Grid cells travel as a Vec2 with x = column and y = row, whole numbers held as floats.
struct Vec2 {
    float x = 0;
    float y = 0;
};
