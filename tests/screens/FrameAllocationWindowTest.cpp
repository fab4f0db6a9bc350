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

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

// The global operator new and delete of window_screens. Only allocations made on the thread that
// counts are counted: the GL driver's own threads allocate as they please.
namespace {

bool counting = false;
pthread_t countingThread;
long allocations = 0;
std::size_t firstSize = 0; // bytes of the first counted allocation, to tell who it was

void count(std::size_t size)
{
    if (counting && pthread_equal(pthread_self(), countingThread)) {
        if (allocations++ == 0)
            firstSize = size;
    }
}

void* allocate(std::size_t size, std::size_t alignment = 0)
{
    count(size);
    void* p = nullptr;
    if (alignment > sizeof(void*)) {
        if (posix_memalign(&p, alignment, size ? size : 1) != 0)
            p = nullptr;
    } else {
        p = std::malloc(size ? size : 1);
    }
    return p;
}

void* allocateOrThrow(std::size_t size, std::size_t alignment = 0)
{
    if (void* p = allocate(size, alignment))
        return p;
    throw std::bad_alloc();
}

void startCounting()
{
    allocations = 0;
    firstSize = 0;
    countingThread = pthread_self();
    counting = true;
}

long stopCounting()
{
    counting = false;
    return allocations;
}

} // namespace

// Every form, so that nothing in the process (the GL driver's compiler included) pairs one
// runtime's new with another's delete; under a sanitizer they all land on its malloc and free.
void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return allocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// Keeps the loaded GL driver mapped to the end of the process: freeglut's exit closes the display,
// which unloads it, and a leak checker running after that could no longer name (or excuse) its frames.
int pinDriver(dl_phdr_info* info, size_t, void*)
{
    if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
        dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

// The play screen on the campaign's largest level with every square filled, in a real window.
// The window is small: how many pixels a frame fills changes nothing about what it allocates.
class FrameAllocationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Both suites share the one window; GLUT is initialised once per process.
        static bool open = false;
        if (open)
            return;
        open = true;
        int argc = 1;
        char name[] = "frame-allocation-test";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
        glutInitWindowSize(200, 150);
        glutCreateWindow("frame allocation test");
        view.depth = -50;
        view.reshape(200, 150);
        glDisable(GL_DEPTH_TEST);
        dl_iterate_phdr(pinDriver, nullptr);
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
    static int* volatile kept; // volatile, so the compiler keeps the new and delete
    startCounting();
    kept = new int(3);
    const long counted = stopCounting();
    delete kept;
    if (counted == 0)
        GTEST_SKIP() << "operator new is not ours in this build (a sanitizer's runtime took it)";
    EXPECT_EQ(counted, 1);
}

TEST_F(FrameAllocationTest, TenThousandFramesWithAPieceInHandAllocateNothing)
{
    holdPiece();
    frames(100); // the driver builds its shaders on the first frames
    startCounting();
    frames(10000);
    const long counted = stopCounting();
    EXPECT_EQ(counted, 0) << "first allocation: " << firstSize << " bytes";
    EXPECT_NE(level->matterGrid->cells[9][3]->animation->loopsDone, 0); // the cells did wrap
}

struct HandCase {
    const char* name;
    int button; // shape button whose template is taken, 0 for an empty hand
};

class FrameAllocationHandTest : public FrameAllocationTest, public ::testing::WithParamInterface<HandCase> {};

TEST_P(FrameAllocationHandTest, FramesAllocateNothing)
{
    if (GetParam().button > 0)
        liveMode.inHand = level->templates[GetParam().button - 1];
    frames(100);
    startCounting();
    frames(2000);
    const long counted = stopCounting();
    EXPECT_EQ(counted, 0) << "first allocation: " << firstSize << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Hands, FrameAllocationHandTest,
                         ::testing::Values(HandCase{"EmptyHand", 0}, HandCase{"TemplateInHand", 2}),
                         [](const ::testing::TestParamInfo<HandCase>& info) { return std::string(info.param.name); });

} // namespace
