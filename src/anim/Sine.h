#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Double-precision sine in radians, less than one ulp from the exact value, at a fraction of the
// library's cost for the arguments the matter cells produce (up to a few thousand radians).
// x is split into n steps of pi/512 and a rest h, |h| <= pi/1024; then
// sin x = sin(n pi/512) + (sin(n pi/512) (cos h - 1) + cos(n pi/512) sin h), from a table.
class Sine {
public:
    static double of(double x)
    {
        double half;
        return halfFromTable(x, half) ? 2 * half : std::sin(x);
    }

    // Sets half to sin x / 2 (exactly half of what of gives) and returns true, or returns false
    // where the table cannot give one ulp: near a multiple of pi (zero and tiny arguments too),
    // beyond 12,864 radians, infinities and NaN. Halves, as the matter's factor 0.5 + 0.5 sin x
    // wants them; halving changes no bit of the sum.
    static bool halfFromTable(double x, double& half)
    {
        const double shifted = x * stepsPerRadian + roundingShift;
        // The whole number of steps sits in the low bits of the shifted value, wrapped to 64 bits.
        std::uint64_t steps;
        std::memcpy(&steps, &shifted, sizeof steps);
        steps -= shiftBits;
        // Counted from -reach, so that beyond reach (infinities and NaN too) is one test, and
        // reach is 2 steps short of a multiple of 512, so the low bits count from 2 before a
        // multiple of pi.
        const std::uint64_t fromBelow = steps + reach;
        if (fromBelow >= 2 * reach)
            return false;
        // Near a multiple of pi the result is as small as h, and h and the cosine entries are too
        // coarse for it.
        if ((fromBelow & 511) < 5)
            return false;
        const double whole = shifted - roundingShift;
        const double h = (x - whole * step) - whole * stepTail;
        const double* entry = table + (steps & 1023);
        const double z = h * h;
        const double cosTimesH = entry[256] * h;
        // cos * (sin h - h) + sin * (cos h - 1), both a multiple of z.
        const double small = z * (cosTimesH * (-1.0 / 6 + z * (1.0 / 120)) + entry[0] * (-0.5 + z * (1.0 / 24)));
        half = entry[0] + (entry[lowAt] + (cosTimesH + small));
        return true;
    }

private:
    // pi/512 in 32 bits, so whole * step is exact for |whole| < 2^21, and the rest of pi/512.
    static constexpr double step = 0x1.921fb54400000p-8;
    static constexpr double stepTail = 0x1.0b4611a626331p-42;
    static constexpr double stepsPerRadian = 0x1.45f306dc9c883p+7;
    // Adding 1.5 * 2^52 rounds a double of magnitude below 2^51 to a whole number, kept in the
    // low bits of the sum; taking it away again gives that number as a double.
    static constexpr double roundingShift = 0x1.8p52;
    static constexpr std::uint64_t shiftBits = 0x4338000000000000;
    // Steps of pi/512 taken here, either way: a little below 2^21 (12,864.8 radians).
    static constexpr std::uint64_t reach = 2048 * 1024 - 510;
    static constexpr unsigned lowAt = 1280;

    // Entry k, k = 0..1279, is sin(k pi/512) / 2 rounded (entry k + 256 is cos(k pi/512) / 2);
    // entry lowAt + k, k = 0..1023, is what the rounding of entry k left off.
    static const double table[1280 + 1024];
};
