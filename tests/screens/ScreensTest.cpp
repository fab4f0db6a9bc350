#include "app/FrameClock.h"
#include "app/State.h"
#include "base/Seams.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/Shape.h"
#include "puzzle/Square.h"
#include "screens/Screens.h"
#include "sound/Fsound.h"

#include "common/ScratchDir.h"

#include <GL/freeglut.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

// Declared here rather than through GL/glx.h, whose X11 macros clash with the test framework.
extern "C" void* glXGetCurrentContext();

namespace {

// Runs after every static destructor of the process: by then the sound library must be closed.
bool reportSoundAtExit = false;
__attribute__((destructor)) void afterStaticDestruction()
{
    if (reportSoundAtExit)
        std::fprintf(stderr, SDL_WasInit(SDL_INIT_AUDIO) ? "sound still open at exit\n" : "sound closed at exit\n");
}

TEST(StartUpTest, MusicStartsBeforeAnyWindowExists)
{
    // Static construction ran before main: the play screen registered its sounds and started the
    // background track, and still no GL context exists.
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
    EXPECT_EQ(liveMode.sounds.count, 5);
    EXPECT_STREQ(liveMode.sounds.names[0], "bg");
    EXPECT_NE(liveMode.sounds.channels[0], 0) << "the background track is not playing";
    EXPECT_STREQ(liveMode.name, "live");
    EXPECT_STREQ(startState.name, "start");
    EXPECT_STREQ(endState.name, "end");
}

TEST(StartUpTest, ExitClosesTheSoundLibrary)
{
    // A fresh process, not a fork: the audio thread of this one would not survive a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            reportSoundAtExit = true;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "sound closed at exit");
}

// Window pixel of a world point while the window is 800 x 600.
int px(float worldX) { return static_cast<int>(worldX + 400); }
int py(float worldY) { return static_cast<int>(300 - worldY); }

// Drives the screens as GLUT would, without a window, in a scratch folder holding the level file.
class ScreenFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(home, sizeof home), nullptr);
        dir.copy(std::string(ORVANDEL_SOURCE_DIR) + "/tests/screens/fixtures/two-pieces.txt", "level.txt");
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        Seams::noWindowRecordsOnly = true;
        FrameClock::reset();
        currentState = nullptr;
        switchState(&startState);
    }
    void TearDown() override
    {
        if (currentState == &liveMode)
            switchState(&endState);
        currentState = nullptr;
        ASSERT_EQ(chdir(home), 0);
    }

    void release(float wx, float wy) { currentState->mouse(GLUT_LEFT_BUTTON, GLUT_UP, px(wx), py(wy)); }
    // A pointer move followed by a frame, as a hand gives the game before it clicks.
    void moveAndFrame(float wx, float wy)
    {
        currentState->passiveMotion(px(wx), py(wy));
        currentState->update();
    }
    void enterPlay()
    {
        release(0, 0);
        release(0, 0);
        ASSERT_EQ(currentState, &liveMode);
    }
    Level* level() { return liveMode.levelSet->current(); }
    int emptySlots()
    {
        int n = 0;
        for (auto& column : level()->matterGrid->cells)
            for (Matter* m : column)
                n += m == nullptr;
        return n;
    }
    int filledSquares()
    {
        int n = 0;
        for (auto& column : level()->squares)
            for (Square* s : column)
                n += s->occupant != nullptr;
        return n;
    }

    char home[4096];
    GameSession::ScratchDir dir;
};

TEST_F(ScreenFlowTest, OnlyLeftReleasesTurnTheStartPages)
{
    EXPECT_EQ(startState.showingInstructions, 0);
    startState.mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 1, 1);
    startState.mouse(GLUT_RIGHT_BUTTON, GLUT_UP, 1, 1);
    startState.mouse(GLUT_MIDDLE_BUTTON, GLUT_UP, 1, 1);
    EXPECT_EQ(startState.showingInstructions, 0);
    release(0, 0);
    EXPECT_EQ(startState.showingInstructions, 1);
    EXPECT_STREQ(startState.picture.texture->path ? startState.picture.texture->path : "./img/instructions.jpg",
                 "./img/instructions.jpg");
    EXPECT_EQ(currentState, &startState);
    release(0, 0);
    EXPECT_EQ(currentState, &liveMode);
}

TEST_F(ScreenFlowTest, EnteringPlayBuildsTheScreen)
{
    enterPlay();
    EXPECT_EQ(liveMode.shapeButtons.size(), 7u);
    EXPECT_EQ(liveMode.inHand, nullptr);
    EXPECT_EQ(liveMode.levelSet->count(), 1);
    EXPECT_EQ(liveMode.resetButton.position.x, 350.0f);
    EXPECT_EQ(liveMode.resetButton.scale.x, 96.0f);
    EXPECT_EQ(liveMode.shapeButtons[2]->position.x, 320.0f);
    EXPECT_EQ(liveMode.shapeButtons[2]->position.y, -160.0f);
}

TEST_F(ScreenFlowTest, HoverTintsOneButtonAndTheResetButton)
{
    enterPlay();
    // Exactly on the edge of button 1 (37.5 units from its centre) counts as over it.
    liveMode.passiveMotion(px(-320 + 37.5f), py(-260));
    EXPECT_EQ(liveMode.shapeButtons[0]->color[2], 0.75f);
    for (int n = 1; n < 7; ++n)
        EXPECT_EQ(liveMode.shapeButtons[n]->color[2], 1.0f) << n;
    liveMode.motion(px(350), py(-45)); // dragging hovers like plain movement
    EXPECT_EQ(liveMode.shapeButtons[0]->color[2], 1.0f);
    EXPECT_EQ(liveMode.resetButton.color[2], 0.25f);
    liveMode.passiveMotion(px(0), py(0));
    EXPECT_EQ(liveMode.resetButton.color[2], 1.0f);
}

TEST_F(ScreenFlowTest, PickTurnCutPlaceSolveAndFinish)
{
    enterPlay();
    // A release over empty maze with nothing in hand does nothing.
    release(-80, 120);
    EXPECT_EQ(liveMode.inHand, nullptr);

    release(-320, -260); // shape button 1
    ASSERT_EQ(liveMode.inHand, level()->templates[0]);
    EXPECT_EQ(liveMode.inHand->position.x, 0.0f); // keeps its place until the pointer moves

    // Turned upright it cannot cut here (it would reach above the block); turned back it can.
    liveMode.keyUp('z', 0, 0);
    EXPECT_EQ(level()->templates[0]->targetAngle(), 90.0f);
    liveMode.keyUp('Z', 0, 0); // upper case does nothing
    EXPECT_EQ(level()->templates[0]->targetAngle(), 90.0f);
    liveMode.keyUp('x', 0, 0);
    EXPECT_EQ(level()->templates[0]->targetAngle(), 0.0f);

    moveAndFrame(-120, 30);
    release(-120, 30);
    ASSERT_NE(liveMode.inHand, nullptr);
    ASSERT_TRUE(liveMode.holdingPiece());
    EXPECT_EQ(emptySlots(), 4);
    EXPECT_EQ(liveMode.inHand->position.x, 0.0f); // a new piece starts at the centre

    // Over the block with a piece: placing is tried (off the maze: refused) and nothing else happens.
    moveAndFrame(-120, 30);
    release(-120, 30);
    EXPECT_TRUE(liveMode.holdingPiece());
    EXPECT_EQ(emptySlots(), 4);

    moveAndFrame(-80, 120);
    release(-80, 120);
    EXPECT_EQ(liveMode.inHand, nullptr);
    EXPECT_EQ(filledSquares(), 4);
    EXPECT_FALSE(level()->isSolved());

    release(-320, -260);
    moveAndFrame(40, 30);
    release(40, 30);
    ASSERT_TRUE(liveMode.holdingPiece());
    EXPECT_EQ(emptySlots(), 8);
    moveAndFrame(80, 120);
    release(80, 120); // completes the path of the last level: the end screen takes over at once
    EXPECT_EQ(currentState, &endState);
    EXPECT_EQ(liveMode.levelSet, nullptr);
    EXPECT_TRUE(liveMode.shapeButtons.empty());
}

TEST_F(ScreenFlowTest, ResetAndPickDropThePieceInHand)
{
    enterPlay();
    release(-320, -260);
    moveAndFrame(-120, 30);
    release(-120, 30);
    ASSERT_TRUE(liveMode.holdingPiece());

    release(320, -160); // shape button 3 drops the piece; its matter stays lost
    EXPECT_EQ(liveMode.inHand, level()->templates[2]);
    EXPECT_EQ(emptySlots(), 4);
    release(320, -160); // the same button again keeps that template
    EXPECT_EQ(liveMode.inHand, level()->templates[2]);

    release(350, -45); // reset
    EXPECT_EQ(liveMode.inHand, nullptr);
    EXPECT_EQ(emptySlots(), 0);
}

TEST_F(ScreenFlowTest, EndScreenGuardCountsWholeSeconds)
{
    enterPlay();
    switchState(&endState);
    FrameClock::seconds = 100;
    endState.enter(&liveMode);
    struct Case {
        int seconds;
        bool leaves;
    };
    for (const Case c : {Case{100, false}, Case{102, false}, Case{103, false}, Case{104, true}}) {
        FrameClock::seconds = c.seconds;
        currentState = &endState;
        endState.mouse(GLUT_RIGHT_BUTTON, GLUT_UP, 0, 0);
        EXPECT_EQ(currentState, &endState);
        release(0, 0);
        EXPECT_EQ(currentState == &liveMode, c.leaves) << c.seconds;
    }
    // A new visit starts at the first level with seven buttons, not fourteen.
    EXPECT_EQ(liveMode.shapeButtons.size(), 7u);
    EXPECT_EQ(liveMode.levelSet->currentIndex, 0);
}

TEST_F(ScreenFlowTest, AFileWithoutLevelsHandsOverToTheEndScreen)
{
    dir.write("level.txt", "0 0 400 300\n0\n");
    testing::internal::CaptureStdout();
    enterPlay();
    liveMode.draw(); // draws the background and buttons only, no level
    liveMode.mouse(GLUT_LEFT_BUTTON, GLUT_UP, px(-320), py(-260));
    liveMode.update();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(currentState, &endState);
    EXPECT_NE(out.find("level.txt: no playable level"), std::string::npos) << out;
}

} // namespace
