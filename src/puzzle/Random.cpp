#include "puzzle/Random.h"

#include <cstdint>

namespace {

// The C standard's sample generator, started from 1 as an unseeded rand would be.
uint32_t state = 1;

} // namespace

int Random::next()
{
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state / 65536u) % 32768u);
}

void Random::restart()
{
    state = 1;
}
