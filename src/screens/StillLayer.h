#pragma once

#include <cstdint>

// A picture drawn once into an offscreen target of the window's size and put on screen every
// frame: what does not move between two frames. Drawing goes to the target between begin and end,
// with the same viewport and matrices as the window, so it lands on the same pixels.
class StillLayer {
public:
    StillLayer() = default;
    ~StillLayer(); // GL objects are the context's; the game's context lives as long as the process
    StillLayer(const StillLayer&) = delete;
    StillLayer& operator=(const StillLayer&) = delete;

    // Points drawing at the layer, made (or remade) at width x height pixels. False, and drawing
    // still goes to the window, when no target can be made (Seams::offscreenTargets) or it is not
    // complete.
    bool begin(int width, int height);
    // True between begin and end when the layer is drawn with its rows the window's way up (top
    // row first, clip origin upper left), so that what draws bars with a scissor mirrors them.
    bool upsideDown() const { return drawing && flipped; }
    // Points drawing back at the window's back buffer.
    void end();
    // Copies the layer over the whole back buffer, pixel for pixel.
    void show() const;

private:
    uint32_t framebuffer = 0;
    uint32_t colour = 0; // texture
    int width = 0;
    int height = 0;
    bool flipped = false; // the layer is kept in the window's row order
    bool drawing = false;
    int viewport[4] = {0, 0, 0, 0}; // the window's, while the layer's is upside down
};
