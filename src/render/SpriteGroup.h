#pragma once

#include "math/Vec3.h"

#include <vector>

// A grid of sprites drawn as one body: the model-view matrix is saved, moved by a translate (and,
// for a turned body, a turn in degrees about +z), every sprite drawn column by column and row 0
// first, empty slots skipped, and the matrix restored. The matter block draws this way under a
// translate, a piece under a translate and a turn. Without the unit quad (no GL context has been
// current) nothing is drawn and no GL call is made.
class SpriteGroup {
public:
    template <class Cell>
    static void draw(const std::vector<std::vector<Cell*>>& cells, const Vec3& translate)
    {
        drawUnder(cells, translate, nullptr);
    }

    template <class Cell>
    static void draw(const std::vector<std::vector<Cell*>>& cells, const Vec3& translate, float degrees)
    {
        drawUnder(cells, translate, &degrees);
    }

private:
    template <class Cell>
    static void drawUnder(const std::vector<std::vector<Cell*>>& cells, const Vec3& translate, const float* degrees)
    {
        if (!begin(translate, degrees))
            return;
        for (const auto& column : cells)
            for (Cell* cell : column)
                if (cell)
                    cell->draw();
        end();
    }

    // Saves and moves the matrix (no turn when degrees is null); false, and nothing done, when
    // there is nothing to draw with.
    static bool begin(const Vec3& translate, const float* degrees);
    static void end();
};
