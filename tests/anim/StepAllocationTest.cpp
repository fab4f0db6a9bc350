#include "anim/Parallel.h"
#include "puzzle/Matter.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/Shape.h"
#include "puzzle/ShapeTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

// The global operator new/delete of this test program (test_anim only: the window tests load GL
// drivers that bring their own allocator). Allocations are counted while counting is set.
namespace {

bool counting = false;
long allocations = 0;

void* allocate(std::size_t size)
{
    if (counting)
        ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void startCounting()
{
    allocations = 0;
    counting = true;
}

long stopCounting()
{
    counting = false;
    return allocations;
}

} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(StepAllocationTest, CounterSeesAllocations)
{
    static int* volatile kept; // volatile, so the compiler cannot drop the new/delete pair
    startCounting();
    kept = new int(3);
    const long counted = stopCounting();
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

    startCounting();
    for (int frame = 0; frame < 1000; ++frame) {
        if (frame % 100 == 0)
            held.turn(frame % 200 == 0 ? 90.0f : -90.0f);
        held.position = Vec3{static_cast<float>(frame % 50), 0, 0};
        held.update(0.016f);
        block.update(0.016f);
    }
    const long allocations = stopCounting();
    EXPECT_EQ(allocations, 0);
    EXPECT_NE(block.cells[9][3]->animation->loopsDone, 0); // the groups did wrap on the way
}

} // namespace
