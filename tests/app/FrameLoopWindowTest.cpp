#include "app/FrameClock.h"
#include "app/FrameLoop.h"
#include "app/GameWindow.h"
#include "app/GlutCallbacks.h"
#include "base/Seams.h"
#include "app/State.h"
#include "screens/Screens.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <vector>

// The game's window, callbacks and frame loop on Xvfb, whose GLX offers no swap control. Frames are
// counted where they are shown (Seams::swapBuffers).
namespace {

using Clock = std::chrono::steady_clock;

int swaps = 0;

void countedSwap()
{
    ++swaps;
    glutSwapBuffers();
}

// A moving screen that draws nothing and keeps the time step of every update.
class Ticker : public State {
public:
    Ticker() : State("ticker") {}
    void update() override { deltas.push_back(FrameClock::delta); }
    std::vector<float> deltas;
};

Ticker ticker;

class FrameLoopWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        int argc = 1;
        char name[] = "orvandel-frame-loop-test";
        char* argv[] = {name, nullptr};
        GameWindow::open(argc, argv);
        // Tests of the real game in this program look for its window by this title.
        glutSetWindowTitle("Orvandel frame loop test");
        Seams::swapBuffers = countedSwap;
    }
    static void TearDownTestSuite()
    {
        Seams::swapBuffers = glutSwapBuffers;
        glutDestroyWindow(glutGetWindow());
        glutMainLoopEvent();
    }

    void SetUp() override
    {
        FrameClock::reset();
        currentState = nullptr;
        switchState(&startState);
        swapControl = GameWindow::setFixedState();
    }
    void TearDown() override
    {
        FrameLoop::stop();
        currentState = nullptr;
    }

    // GLUT's main loop for the given time, as glutMainLoop runs it: events, timers and redraws, the
    // idle function when one is set, and otherwise a short sleep. Returns the frames shown.
    static int framesOver(double seconds)
    {
        swaps = 0;
        const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        while (Clock::now() < end) {
            glutMainLoopEvent();
            if (FrameLoop::mode() == FrameLoop::Mode::Idle)
                GlutCallbacks::idle();
            else
                usleep(500);
        }
        return swaps;
    }

    static void click() { GlutCallbacks::mouse(GLUT_LEFT_BUTTON, GLUT_UP, 10, 10); }

    const char* swapControl = nullptr;
};

TEST_F(FrameLoopWindowTest, StillScreensDrawOnlyWhenTheirPictureChanges)
{
    ASSERT_EQ(swapControl, nullptr) << "this X server offers swap control; the test needs one without";
    FrameLoop::start(false);
    EXPECT_GE(framesOver(0.5), 1) << "the splash is drawn once";
    EXPECT_EQ(FrameLoop::mode(), FrameLoop::Mode::Still);
    EXPECT_EQ(framesOver(1), 0) << "and then not again while nothing happens";

    GlutCallbacks::passiveMotion(100, 100);
    GlutCallbacks::keyboardUp('z', 0, 0);
    EXPECT_EQ(framesOver(0.3), 0) << "pointer motion and keys do not change the picture";

    click(); // the instructions
    EXPECT_EQ(startState.showingInstructions, 1);
    const int afterClick = framesOver(0.3);
    EXPECT_GE(afterClick, 1);
    EXPECT_LE(afterClick, 2);
    EXPECT_EQ(framesOver(1), 0);

    glutReshapeWindow(640, 480);
    EXPECT_GE(framesOver(0.5), 1) << "a resize redraws";
    EXPECT_EQ(framesOver(0.5), 0);
    glutReshapeWindow(800, 600);
    framesOver(0.5);

    switchState(&endState); // as the play screen hands over after the last level
    FrameLoop::sync();
    EXPECT_GE(framesOver(0.5), 1);
    EXPECT_EQ(framesOver(1), 0);
}

TEST_F(FrameLoopWindowTest, EndScreenGuardReadsTheTimeAtTheClickWithNoFramesRunning)
{
    switchState(&endState);
    FrameLoop::start(false);
    framesOver(0.3);
    const int before = FrameClock::seconds;
    usleep(1100000);
    // Nothing advanced the clock while the screen stood still; the click reads it afresh.
    EXPECT_EQ(FrameClock::seconds, before);
    GlutCallbacks::mouse(GLUT_RIGHT_BUTTON, GLUT_UP, 10, 10);
    EXPECT_GE(FrameClock::seconds, before + 1);
}

TEST_F(FrameLoopWindowTest, WithoutSwapControlAMovingScreenRunsAtMostSixtyFramesASecondByRealTime)
{
    ticker.deltas.clear();
    switchState(&ticker);
    FrameLoop::start(false);
    EXPECT_EQ(FrameLoop::mode(), FrameLoop::Mode::Timer);
    framesOver(0.5);
    ticker.deltas.clear();
    const Clock::time_point begin = Clock::now();
    const int frames = framesOver(2);
    const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
    EXPECT_LE(frames / wall, 62);
    EXPECT_GE(frames / wall, 20) << "the frames still run";
    // The clock steps by the time that passed, not by the frame count.
    ASSERT_FALSE(ticker.deltas.empty());
    double stepped = 0;
    for (float d : ticker.deltas)
        stepped += d;
    EXPECT_NEAR(stepped, wall, 0.1 * wall);
}

TEST_F(FrameLoopWindowTest, SwapIntervalThatIsNotHonouredIsPacedAfterTheFirstSecond)
{
    // Small, so that unpaced frames come far faster than any display refreshes.
    glutReshapeWindow(80, 60);
    framesOver(0.3);
    switchState(&ticker);
    FrameLoop::start(true); // as if an interval had been set; Xvfb's swaps are not paced
    EXPECT_EQ(FrameLoop::mode(), FrameLoop::Mode::Idle);
    const int firstSecond = framesOver(1.2);
    EXPECT_GT(firstSecond, FrameLoop::fastestDisplay);
    EXPECT_EQ(FrameLoop::mode(), FrameLoop::Mode::Timer);
    const Clock::time_point begin = Clock::now();
    const int frames = framesOver(1.5);
    EXPECT_LE(frames / std::chrono::duration<double>(Clock::now() - begin).count(), 62);
    glutReshapeWindow(800, 600);
    framesOver(0.3);
}

TEST_F(FrameLoopWindowTest, UnmappedWindowRunsNoFrames)
{
    switchState(&ticker);
    FrameLoop::start(false);
    EXPECT_GT(framesOver(0.5), 5);
    glutHideWindow();
    framesOver(0.3);
    EXPECT_EQ(FrameLoop::mode(), FrameLoop::Mode::Asleep);
    ticker.deltas.clear();
    EXPECT_EQ(framesOver(1), 0);
    EXPECT_TRUE(ticker.deltas.empty()) << "no update either";
    glutShowWindow();
    EXPECT_GT(framesOver(0.5), 5) << "shown again, it runs again";
    EXPECT_EQ(FrameLoop::mode(), FrameLoop::Mode::Timer);
}

} // namespace
