#include "anim/Parallel.h"
#include "puzzle/Matter.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/Shape.h"
#include "puzzle/ShapeTable.h"

#include <gtest/gtest.h>

#include "common/AllocationCounter.h"

// This program counts its allocations (tests/common/AllocationCounter.cpp replaces operator new).
namespace {

TEST(StepAllocationTest, CounterSeesAllocations)
{
    EXPECT_TRUE(AllocationCounter::sees());
}

TEST(StepAllocationTest, ThousandFramesOfAFullBlockAndATemplateAllocateNothing)
{
    // 40 block cells and 4 template cells: 44 groups of three blends, plus the template's turn.
    MatterGrid block(10, 4, 40, Vec3{0, -150, 0});
    const ShapeTable::Entry& entry = ShapeTable::entries[1];
    Shape held(entry.columns, entry.rows, 40, 0, true);
    for (const auto& cell : entry.cells)
        held.setCell(new Matter, cell[0], cell[1]);

    AllocationCounter::start();
    for (int frame = 0; frame < 1000; ++frame) {
        if (frame % 100 == 0)
            held.turn(frame % 200 == 0 ? 90.0f : -90.0f);
        held.position = Vec3{static_cast<float>(frame % 50), 0, 0};
        held.update(0.016f);
        block.update(0.016f);
    }
    const long allocations = AllocationCounter::stop();
    EXPECT_EQ(allocations, 0);
    EXPECT_NE(block.cells[9][3]->animation->loopsDone, 0); // the groups did wrap on the way
}

} // namespace
