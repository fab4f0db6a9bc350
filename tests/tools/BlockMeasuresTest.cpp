#include "BlockPacker.h"
#include "PieceCatalog.h"
#include "base/Seams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

// What the grader says of a block: the ways a set of pieces fills it, whether cutting each at the
// first place it fits works, and the share of careless cutting orders that work. Every figure
// below is counted by hand or by a rule the packer does not use.
namespace {

struct BlockCase {
    const char* name;
    int columns;
    int rows;
    int counts[PieceCatalog::templates]; // I, T, O, J, L, S, Z as the buttons order them
    long long packings;
    bool firstFit;
    double share; // of careless cutting orders, exactly; below 0 where it is not worked out here
};

void PrintTo(const BlockCase& c, std::ostream* out)
{
    *out << c.name;
}

class BlockMeasures : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockMeasures, CountedByHand)
{
    Seams::noWindowRecordsOnly = true;
    const BlockCase& c = GetParam();
    const PieceCatalog catalog;
    BlockPacker packer(catalog, c.columns, c.rows);
    EXPECT_EQ(packer.count(c.counts, 1000000000), c.packings);

    std::vector<int> order;
    for (int t = 0; t < PieceCatalog::templates; ++t)
        order.insert(order.end(), static_cast<size_t>(c.counts[t]), t);
    EXPECT_EQ(packer.firstFit(order), c.firstFit);

    if (c.share < 0)
        return;
    double exact = -1;
    ASSERT_TRUE(packer.exactCarelessShare(c.counts, 100000, exact));
    EXPECT_NEAR(exact, c.share, 1e-9);
    // The trials come near the exact share: 20,000 of them, within four standard errors.
    const double sampled = packer.carelessShare(c.counts, 20000, 12345);
    EXPECT_NEAR(sampled, c.share, 4 * std::sqrt(c.share * (1 - c.share) / 20000) + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, BlockMeasures,
    ::testing::Values(
        // One straight piece: 7 places along each of 4 rows, 1 down each of 10 columns.
        BlockCase{"oneStraight", 10, 4, {1, 0, 0, 0, 0, 0, 0}, 38, true, 1},
        // Ten straight pieces tile 4 x n in f(n) = f(n - 1) + f(n - 4) ways, f(0..3) = 1: f(10) = 14.
        // First fit lays four rows of them twice over, then two upright: it works.
        BlockCase{"tenStraight", 10, 4, {10, 0, 0, 0, 0, 0, 0}, 14, true, -1},
        // Ten squares fill the block one way only.
        BlockCase{"tenSquares", 10, 4, {0, 0, 10, 0, 0, 0, 0}, 1, true, -1},
        // Two squares in a 4 x 2 block: three places for the first; the middle one leaves no room.
        BlockCase{"twoSquaresSmall", 4, 2, {0, 0, 2, 0, 0, 0, 0}, 1, true, 2.0 / 3},
        // Two straight pieces in 4 x 2: one in each row, whichever comes first.
        BlockCase{"twoStraightSmall", 4, 2, {2, 0, 0, 0, 0, 0, 0}, 1, true, 1},
        // A straight piece and a square never share a 4 x 2 block.
        BlockCase{"straightAndSquare", 4, 2, {1, 0, 1, 0, 0, 0, 0}, 0, false, 0}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

} // namespace
