#include "anim/Interval.h"
#include "anim/Sine.h"
#include "anim/SineEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

namespace {

// Error of Sine::of(x) in ulps of the double nearest the true sine; sinl carries 11 bits more
// than a double, which is plenty for a reference.
double ulpsOff(double x)
{
    const long double exact = sinl(static_cast<long double>(x));
    const double nearest = static_cast<double>(exact);
    const double ulp = std::nextafter(std::fabs(nearest), std::numeric_limits<double>::infinity()) - std::fabs(nearest);
    return static_cast<double>(std::fabs(static_cast<long double>(Sine::of(x)) - exact) / ulp);
}

// Both in ulps: the largest error against the exact sine, and the largest distance from std::sin.
struct Errors {
    double worst = 0;
    double worstFromLibrary = 0;
    double worstAt = 0;
    long differ = 0;
    long count = 0;

    void add(double x)
    {
        const double e = ulpsOff(x);
        if (e > worst) {
            worst = e;
            worstAt = x;
        }
        const double ours = Sine::of(x);
        const double library = std::sin(x);
        if (ours != library) {
            ++differ;
            const double ulp = std::nextafter(std::fabs(library), 2.0) - std::fabs(library);
            worstFromLibrary = std::fmax(worstFromLibrary, std::fabs(ours - library) / ulp);
        }
        ++count;
    }

    void report(const char* what) const
    {
        std::printf("%s: %ld arguments, worst %.3f ulp (at %.17g), %ld differ from std::sin, by at most %.0f ulp\n",
                    what, count, worst, worstAt, differ, worstFromLibrary);
    }
};

float floatUlpsApart(float a, float b)
{
    std::int32_t ia;
    std::int32_t ib;
    std::memcpy(&ia, &a, sizeof ia);
    std::memcpy(&ib, &b, sizeof ib);
    return static_cast<float>(std::abs(ia - ib)); // both factors are 0..1, so the bits are ordered
}

TEST(SineTest, DenseSweepOverTheGamesArguments)
{
    // The matter phases reach 32767 * 0.5 / 3.14159 = 5215, and the time adds at most 4 pi.
    Errors errors;
    for (double x = -6500; x < 6500; x += 0.00317)
        errors.add(x);
    errors.report("sweep -6500..6500");
    EXPECT_LE(errors.worst, 1.0);
    EXPECT_LE(errors.worstFromLibrary, 1.0);
}

TEST(SineTest, RandomArgumentsOverTheWholeTable)
{
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> wide(-12867, 12867);
    std::uniform_real_distribution<double> narrow(-4, 4);
    Errors errors;
    for (int i = 0; i < 2000000; ++i)
        errors.add(wide(random));
    // Small arguments have finely spaced doubles, so their own rounding is tested too.
    for (int i = 0; i < 500000; ++i)
        errors.add(narrow(random));
    errors.report("random");
    EXPECT_LE(errors.worst, 1.0);
    EXPECT_LE(errors.worstFromLibrary, 1.0);
}

TEST(SineTest, EdgesOfEveryTableStep)
{
    // Half-way between two steps the rounding of the step count decides; on a step h is 0; by a
    // multiple of pi the library takes over. A few ulps either side of each.
    const double step = 3.14159265358979323846 / 512;
    Errors errors;
    for (int n = -4200; n <= 4200; n += 7) {
        for (double at : {n * step, (n + 0.5) * step}) {
            double x = at;
            for (int i = 0; i < 4; ++i)
                x = std::nextafter(x, -1e9);
            for (int i = 0; i < 9; ++i, x = std::nextafter(x, 1e9))
                errors.add(x);
        }
    }
    errors.report("step edges");
    EXPECT_LE(errors.worst, 1.0);
}

TEST(SineTest, OutsideTheTableItIsTheLibrarysSine)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double cases[] = {0.0, 1e-300, -1e-300, 4.9e-324, 1e-9, -1e-9, 3.14159265358979, 12866.5, 12867.5,
                            -12867.5, 1e6, -1e6, 1e22, 1.7e308, -1.7e308};
    for (double x : cases) {
        SCOPED_TRACE(x);
        if (std::fabs(x) > 12867 || std::fabs(x) < 1e-8)
            EXPECT_EQ(Sine::of(x), std::sin(x));
        else
            EXPECT_LE(ulpsOff(x), 1.0);
    }
    // Zero keeps its sign.
    EXPECT_TRUE(std::signbit(Sine::of(-0.0)));
    EXPECT_FALSE(std::signbit(Sine::of(0.0)));
    EXPECT_TRUE(std::isnan(Sine::of(inf)));
    EXPECT_TRUE(std::isnan(Sine::of(-inf)));
    EXPECT_TRUE(std::isnan(Sine::of(std::numeric_limits<double>::quiet_NaN())));
}

TEST(SineTest, FactorsMatchTheLibraryFormulaForEveryPhase)
{
    // Every phase rand can give a cell, both periods, and times across a whole pass.
    long evaluations = 0;
    long differ = 0;
    float worst = 0;
    Interval clock(8, 1);
    for (int r = 0; r <= 32767; ++r) {
        const float phase = static_cast<float>(r * 0.5 / 3.14159);
        for (float period : {4.0f, 8.0f}) {
            const SineEvaluator sine(period, phase);
            for (int i = 0; i <= 96; ++i) {
                clock.time = 8.0f * static_cast<float>(i) / 96;
                const double time = clock.time;
                const float library = static_cast<float>(0.5 + 0.5 * std::sin(2.0 * (time / period) * 3.14159 + phase));
                const float ours = sine.evaluate(0, clock);
                ++evaluations;
                if (ours != library) {
                    ++differ;
                    worst = std::fmax(worst, floatUlpsApart(ours, library));
                }
            }
        }
    }
    std::printf("factors: %ld evaluations, %ld differ from the std::sin formula, by at most %.0f float ulp\n",
                evaluations, differ, worst);
    EXPECT_LE(worst, 1.0f);
    EXPECT_LT(differ, evaluations / 100000);
}

} // namespace
