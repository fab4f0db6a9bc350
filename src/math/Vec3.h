#pragma once

// A point or size in world units (or a texture window), three floats.
struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;
};
