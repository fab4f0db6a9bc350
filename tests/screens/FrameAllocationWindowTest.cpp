#include "app/FrameClock.h"
#include "app/GlutCallbacks.h"
#include "app/State.h"
#include "app/View.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"
#include "anim/Parallel.h"
#include "puzzle/Matter.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/Shape.h"
#include "puzzle/ShapeTable.h"
#include "puzzle/Square.h"
#include "screens/Screens.h"

#include "common/AllocationCounter.h"
#include "common/TestWindow.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

// This program counts its allocations (tests/common/AllocationCounter.cpp replaces operator new);
// only those made on the thread that counts: the GL driver's own threads allocate as they please.
namespace {

// The play screen on the campaign's largest level with every square filled, in a real window.
// The window is small: how many pixels a frame fills changes nothing about what it allocates.
class FrameAllocationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Both suites share the one window.
        TestWindow::open(200, 150);
    }

    void SetUp() override
    {
        ASSERT_NE(getcwd(home, sizeof home), nullptr);
        ASSERT_EQ(chdir(ORVANDEL_SOURCE_DIR "/data"), 0);
        FrameClock::reset();
        currentState = nullptr;
        switchState(&liveMode);
        LevelSet* set = liveMode.levelSet;
        int largest = 0;
        for (int n = 0; n < set->count(); ++n)
            if (set->levels[n]->columns * set->levels[n]->rows > set->levels[largest]->columns * set->levels[largest]->rows)
                largest = n;
        set->select(largest);
        level = set->current();
        ASSERT_NE(level, nullptr);
        for (auto& column : level->squares)
            for (Square* square : column)
                square->setOccupant(new Matter);
    }
    void TearDown() override
    {
        switchState(&endState);
        currentState = nullptr;
        ASSERT_EQ(chdir(home), 0);
    }

    void holdPiece()
    {
        const ShapeTable::Entry& entry = ShapeTable::entries[0];
        Shape* piece = new Shape(entry.columns, entry.rows, level->cellSize, 0, false);
        for (const auto& cell : entry.cells)
            piece->setCell(new Matter, cell[0], cell[1]);
        liveMode.inHand = piece; // the play screen owns it from here
    }

    // Frames as GLUT runs them, the pointer sweeping the window and the shape turning now and then.
    static void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            GlutCallbacks::passiveMotion(i % 200, (i / 2) % 150);
            if (i % 250 == 0)
                GlutCallbacks::keyboardUp(i % 500 == 0 ? 'z' : 'x', 0, 0);
            GlutCallbacks::idle();
            GlutCallbacks::display();
        }
    }

    char home[4096];
    Level* level = nullptr;
};


TEST_F(FrameAllocationTest, CounterSeesAnAllocationOnThisThread)
{
    if (!AllocationCounter::sees())
        GTEST_SKIP() << "operator new is not ours in this build (a sanitizer's runtime took it)";
}

TEST_F(FrameAllocationTest, TenThousandFramesWithAPieceInHandAllocateNothing)
{
    holdPiece();
    frames(100); // the driver builds its shaders on the first frames
    AllocationCounter::start();
    frames(10000);
    const long counted = AllocationCounter::stop();
    EXPECT_EQ(counted, 0) << "first allocation: " << AllocationCounter::firstSize() << " bytes";
    EXPECT_NE(level->matterGrid->cells[9][3]->animation->loopsDone, 0); // the cells did wrap
}

struct HandCase {
    const char* name;
    int button; // shape button whose template is taken, 0 for an empty hand
};

void PrintTo(const HandCase& c, std::ostream* out)
{
    *out << c.name;
}

class FrameAllocationHandTest : public FrameAllocationTest, public ::testing::WithParamInterface<HandCase> {};

TEST_P(FrameAllocationHandTest, FramesAllocateNothing)
{
    if (GetParam().button > 0)
        liveMode.inHand = level->templates[GetParam().button - 1];
    frames(100);
    AllocationCounter::start();
    frames(2000);
    const long counted = AllocationCounter::stop();
    EXPECT_EQ(counted, 0) << "first allocation: " << AllocationCounter::firstSize() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Hands, FrameAllocationHandTest,
                         ::testing::Values(HandCase{"EmptyHand", 0}, HandCase{"TemplateInHand", 2}),
                         [](const ::testing::TestParamInfo<HandCase>& info) { return std::string(info.param.name); });

} // namespace
