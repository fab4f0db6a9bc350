#include "anim/Parallel.h"
#include "puzzle/Matter.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/Shape.h"
#include "puzzle/ShapeTable.h"
#include "anim/support/CountingAllocator.h"

#include <gtest/gtest.h>

namespace {

TEST(StepAllocationTest, CounterSeesAllocations)
{
    static int* volatile kept; // volatile, so the compiler cannot drop the new/delete pair
    CountingAllocator::startCounting();
    kept = new int(3);
    const long counted = CountingAllocator::stopCounting();
    delete kept;
    EXPECT_EQ(counted, 1);
}

TEST(StepAllocationTest, ThousandFramesOfAFullBlockAndATemplateAllocateNothing)
{
    // 40 block cells and 4 template cells: 44 groups of three blends, plus the template's turn.
    MatterGrid block(10, 4, 40, Vec3{0, -150, 0});
    const ShapeTable::Entry& entry = ShapeTable::entries[1];
    Shape held(entry.columns, entry.rows, 40, 0, true);
    for (const auto& cell : entry.cells)
        held.setCell(new Matter, cell[0], cell[1]);

    CountingAllocator::startCounting();
    for (int frame = 0; frame < 1000; ++frame) {
        if (frame % 100 == 0)
            held.turn(frame % 200 == 0 ? 90.0f : -90.0f);
        held.position = Vec3{static_cast<float>(frame % 50), 0, 0};
        held.update(0.016f);
        block.update(0.016f);
    }
    const long allocations = CountingAllocator::stopCounting();
    EXPECT_EQ(allocations, 0);
    EXPECT_NE(block.cells[9][3]->animation->loopsDone, 0); // the groups did wrap on the way
}

} // namespace
