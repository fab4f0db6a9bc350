#include "app/FrameClock.h"
#include "app/GameWindow.h"
#include "app/State.h"
#include "app/View.h"
#include "base/Seams.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"
#include "puzzle/Matter.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/PlayLayout.h"
#include "puzzle/Shape.h"
#include "puzzle/ShapeTable.h"
#include "puzzle/Square.h"
#include "screens/Screens.h"

#include "common/TestWindow.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// The play screen drawn over its still layer against the same screen drawn the plain way, as every
// frame was drawn before the layer (Seams::framesAsBefore): the same picture, every
// pixel within 1 of 255, on the campaign's first and last levels at the window's first size and
// letterboxed in 1920 x 1080, and the first level smaller with a bar below one row shorter than the
// one above (the layer is kept upside down, so its bars trade places).
namespace {

bool (*const offscreenOffered)() = Seams::offscreenTargets;
bool noOffscreenTargets() { return false; }
void windowManagerRefuses(int, int) {}
void drawsNothing() {}

// One frame as the display callback draws it, without the swap; the back buffer read back. Drawn
// over the still layer, the frame clears nothing first: what it leaves unpainted shows magenta.
std::vector<unsigned char> frame(bool overStill)
{
    Seams::framesAsBefore = !overStill;
    if (overStill) {
        GLfloat clearColour[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    } else {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    view.clearBars();
    glPushMatrix();
    liveMode.draw();
    glPopMatrix();
    glFinish();
    Seams::framesAsBefore = false;
    std::vector<unsigned char> pixels(static_cast<size_t>(view.windowWidth) * view.windowHeight * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, view.windowWidth, view.windowHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// "" when every pixel is within 1 of 255 in each colour; otherwise how many differ and where.
std::string difference(const std::vector<unsigned char>& want, const std::vector<unsigned char>& got)
{
    long differing = 0;
    int worst = 0;
    long first = -1;
    for (size_t i = 0; i < want.size(); i += 4) {
        int d = 0;
        for (int k = 0; k < 3; ++k)
            d = std::max(d, std::abs(want[i + k] - got[i + k]));
        if (d > 1) {
            ++differing;
            if (first < 0)
                first = static_cast<long>(i / 4);
        }
        worst = std::max(worst, d);
    }
    if (differing == 0)
        return "";
    std::ostringstream out;
    out << differing << " pixels differ, by up to " << worst << "; the first at (" << first % view.windowWidth << ", "
        << first / view.windowWidth << ") from the bottom left";
    return out.str();
}

class StillLayerWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        TestWindow::open(playLayout::worldWidth, playLayout::worldHeight);
        GameWindow::setFixedState(); // the game's grey clear colour, which the bars must cover
    }

    void SetUp() override
    {
        ASSERT_NE(getcwd(home, sizeof home), nullptr);
        ASSERT_EQ(chdir(ORVANDEL_SOURCE_DIR "/data"), 0);
        ASSERT_TRUE(offscreenOffered()) << "Mesa offers framebuffer objects; without them there is no layer to test";
        Seams::resizeWindow = windowManagerRefuses;
        FrameClock::reset();
        FrameClock::delta = 1.0f / 60;
        currentState = nullptr;
        switchState(&liveMode);
        ASSERT_GE(liveMode.levelSet->count(), 1);
    }
    void TearDown() override
    {
        switchState(&endState);
        currentState = nullptr;
        resizeTo(playLayout::worldWidth, playLayout::worldHeight);
        Seams::resizeWindow = glutReshapeWindow;
        ASSERT_EQ(chdir(home), 0);
    }

    // The window at this size, as a window manager that keeps it there would leave it.
    static void resizeTo(int width, int height)
    {
        glutDisplayFunc(drawsNothing); // GLUT's loop wants one; the frames here are drawn by hand
        glutReshapeWindow(width, height);
        for (int i = 0; i < 200 && (glutGet(GLUT_WINDOW_WIDTH) != width || glutGet(GLUT_WINDOW_HEIGHT) != height); ++i) {
            glutMainLoopEvent();
            usleep(10000);
        }
        view.reshape(width, height);
    }

    // The window pixel GLUT reports for a world point.
    static void pixelOf(float wx, float wy, int& x, int& y)
    {
        const float perUnit = static_cast<float>(view.width) / playLayout::worldWidth;
        x = view.left + static_cast<int>(std::lround((wx + playLayout::worldWidth / 2.0f) * perUnit));
        y = view.top + static_cast<int>(std::lround((playLayout::worldHeight / 2.0f - wy) * perUnit));
    }
    static void pointAt(float wx, float wy)
    {
        int x, y;
        pixelOf(wx, wy, x, y);
        liveMode.passiveMotion(x, y);
    }
    static void clickAt(float wx, float wy)
    {
        int x, y;
        pixelOf(wx, wy, x, y);
        liveMode.passiveMotion(x, y);
        liveMode.update(); // the shape in hand follows the pointer in its matrix
        liveMode.mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, x, y);
        liveMode.mouse(GLUT_LEFT_BUTTON, GLUT_UP, x, y);
    }

    // The picture now, drawn both ways; the layer's way twice, once as it is (drawn afresh if
    // anything it shows changed) and once more from the copy it keeps.
    void expectSamePicture(const std::string& what)
    {
        liveMode.update();
        const std::vector<unsigned char> whole = frame(false);
        EXPECT_FALSE(liveMode.lastFrameOverStill);
        const std::vector<unsigned char> first = frame(true);
        EXPECT_TRUE(liveMode.lastFrameOverStill) << what << ": the still layer was not used";
        const long builds = liveMode.stillLayerBuilds;
        const std::vector<unsigned char> again = frame(true);
        EXPECT_EQ(liveMode.stillLayerBuilds, builds) << what << ": the layer was drawn again with nothing changed";
        EXPECT_EQ(difference(whole, first), "") << what << " at " << view.windowWidth << " x " << view.windowHeight;
        EXPECT_EQ(difference(whole, again), "") << what << ", kept layer, at " << view.windowWidth << " x "
                                                << view.windowHeight;
        ++pictures;
    }

    // Every screen of the level: empty, each hover tint, shapes in hand over the block and the
    // maze, a cut and a placement for each shape that still fits, and every square filled.
    void playThrough(int index)
    {
        LevelSet& set = *liveMode.levelSet;
        set.select(index);
        Level& level = *set.current();
        const Vec3 maze = set.mazeCentre;
        pointAt(0, 290);
        expectSamePicture("empty");
        for (int n = 0; n < ShapeTable::count; ++n) {
            pointAt(playLayout::shapeButtons[n].x, playLayout::shapeButtons[n].y);
            expectSamePicture("shape button " + std::to_string(n + 1) + " tinted");
        }
        pointAt(playLayout::resetButton.x, playLayout::resetButton.y);
        expectSamePicture("reset button tinted");

        int placed = 0;
        for (int n = 0; n < ShapeTable::count; ++n) {
            clickAt(playLayout::shapeButtons[n].x, playLayout::shapeButtons[n].y);
            ASSERT_EQ(liveMode.inHand, level.templates[n]);
            // Cut, as a click there would, where the block still has matter under all four cells.
            const MatterGrid& grid = *level.matterGrid;
            for (int c = 0; c < grid.columns && !liveMode.holdingPiece(); ++c)
                for (int r = 0; r < grid.rows && !liveMode.holdingPiece(); ++r) {
                    pointAt(grid.origin.x + (c + 0.5f) * grid.cellSize, grid.origin.y + (grid.rows - r - 0.5f) * grid.cellSize);
                    liveMode.update();
                    if (c == 0 && r == 0)
                        expectSamePicture("shape " + std::to_string(n + 1) + " in hand over the block");
                    if (Shape* piece = level.matterGrid->cut(*liveMode.inHand))
                        liveMode.inHand = piece; // the play screen owns it
                }
            if (!liveMode.holdingPiece())
                continue;
            expectSamePicture("piece " + std::to_string(n + 1) + " cut");
            pointAt(maze.x, maze.y);
            expectSamePicture("piece " + std::to_string(n + 1) + " over the maze");
            // Laid on the first squares that take it; the level is not solved here, so it stays.
            for (int c = 0; c < level.columns && liveMode.inHand; ++c)
                for (int r = 0; r < level.rows && liveMode.inHand; ++r) {
                    liveMode.inHand->position = level.squares[c][r]->position;
                    liveMode.inHand->update(0);
                    if (level.place(*liveMode.inHand)) {
                        delete liveMode.inHand;
                        liveMode.inHand = nullptr;
                        ++placed;
                    }
                }
            if (!liveMode.inHand)
                expectSamePicture("after placing piece " + std::to_string(n + 1));
        }
        EXPECT_GT(placed, 0) << "no piece could be laid: the placements went untested";

        // Every square filled, the matter at its largest and most turned: cells reach over the
        // squares drawn after theirs, which cover them.
        for (auto& column : level.squares)
            for (Square* square : column)
                if (!square->occupant)
                    square->setOccupant(new Matter);
        for (float dt : {0.0f, 0.7f, 1.9f}) {
            level.update(dt);
            expectSamePicture("every square filled, " + std::to_string(dt) + " s on");
        }
        for (auto& column : level.squares)
            for (Square* square : column) {
                if (Matter* matter = square->occupant) {
                    matter->setScale(Matter::largestSize);
                    matter->setRotation(Matter::largestTurn);
                }
            }
        for (const auto& column : level.matterGrid->cells)
            for (Matter* matter : column)
                if (matter) {
                    matter->setScale(Matter::largestSize);
                    matter->setRotation(-Matter::largestTurn);
                }
        pointAt(playLayout::shapeButtons[0].x, playLayout::shapeButtons[0].y);
        // Drawn now, without the update that would move the cells on.
        const std::vector<unsigned char> whole = frame(false);
        EXPECT_EQ(difference(whole, frame(true)), "") << "largest, most turned matter";
        EXPECT_TRUE(liveMode.lastFrameOverStill);
    }

    char home[4096] = {};
    int pictures = 0;
};

TEST_F(StillLayerWindowTest, FirstLevelLooksAsDrawnWhole)
{
    playThrough(0);
    resizeTo(1920, 1080);
    ASSERT_EQ(view.width, 1440) << "letterboxed";
    switchState(&liveMode); // afresh
    playThrough(0);
    resizeTo(720, 543);
    ASSERT_EQ(view.height, 540);
    ASSERT_EQ(view.top, 2) << "a bar of 2 rows above, 1 below";
    switchState(&liveMode);
    playThrough(0);
}

TEST_F(StillLayerWindowTest, LastLevelLooksAsDrawnWhole)
{
    const int last = liveMode.levelSet->count() - 1;
    playThrough(last);
    resizeTo(1920, 1080);
    ASSERT_EQ(view.width, 1440) << "letterboxed";
    switchState(&liveMode);
    playThrough(last);
}

TEST_F(StillLayerWindowTest, WithoutOffscreenTargetsEverythingIsDrawnEveryFrame)
{
    pointAt(0, 290);
    const std::vector<unsigned char> plain = frame(false);
    Seams::offscreenTargets = noOffscreenTargets;
    const std::vector<unsigned char> fallback = frame(true);
    Seams::offscreenTargets = offscreenOffered;
    EXPECT_FALSE(liveMode.lastFrameOverStill);
    EXPECT_EQ(difference(plain, fallback), "");
}

TEST_F(StillLayerWindowTest, LayerIsDrawnAgainOnlyWhenItsPictureChanges)
{
    pointAt(0, 290);
    frame(true);
    const long builds = liveMode.stillLayerBuilds;
    for (int i = 0; i < 5; ++i) {
        liveMode.update();
        frame(true);
    }
    EXPECT_EQ(liveMode.stillLayerBuilds, builds) << "the matter moving does not touch the layer";
    pointAt(10, 280); // no button under the pointer either
    frame(true);
    EXPECT_EQ(liveMode.stillLayerBuilds, builds);

    pointAt(playLayout::shapeButtons[2].x, playLayout::shapeButtons[2].y);
    frame(true);
    EXPECT_EQ(liveMode.stillLayerBuilds, builds + 1) << "a hover tint";
    resizeTo(1000, 750);
    frame(true);
    EXPECT_EQ(liveMode.stillLayerBuilds, builds + 2) << "a new window size";
    if (liveMode.levelSet->count() > 1) {
        liveMode.levelSet->advance();
        frame(true);
        EXPECT_EQ(liveMode.stillLayerBuilds, builds + 3) << "the next level";
    }
}

} // namespace
