#include "app/View.h"
#include "puzzle/Matter.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/Shape.h"
#include "puzzle/ShapeTable.h"

#include "common/TestWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

std::unique_ptr<Shape> buildTemplate(int number)
{
    const ShapeTable::Entry& e = ShapeTable::entries[number - 1];
    auto s = std::make_unique<Shape>(e.columns, e.rows, 40, 0, true);
    for (const auto& cell : e.cells)
        s->setCell(new Matter, cell[0], cell[1]);
    return s;
}

// The matter pictures are missing here (no img/), so every quad draws plain white over black.
class MatterDrawWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        TestWindow::open();
        Sprite first; // the first Sprite with a context builds the unit quad for all that follow
    }

    void SetUp() override
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glGetFloatv(GL_MODELVIEW_MATRIX, before);
    }

    // Brightness at a world point (the view maps one world unit to one pixel, origin at the centre).
    static int lit(float x, float y)
    {
        glReadBuffer(GL_BACK);
        unsigned char rgba[4];
        glReadPixels(static_cast<int>(x + 400), static_cast<int>(y + 300), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return rgba[0];
    }

    void expectMatrixRestored() const
    {
        float after[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, after);
        EXPECT_EQ(std::memcmp(before, after, sizeof after), 0);
    }

    float before[16];
};

TEST_F(MatterDrawWindowTest, BlockDrawsItsCellsAroundItsCentreAndLeavesGaps)
{
    ASSERT_NE(Sprite::unitQuadList, 0);
    MatterGrid block(10, 4, 40, Vec3{0, -150, 0});
    delete block.cells[2][1];
    block.cells[2][1] = nullptr;
    block.draw();
    expectMatrixRestored();
    // Slot (i, j) is centred at ((i - 4.5) x 40, -150 + (1.5 - j) x 40).
    EXPECT_GT(lit(-180, -90), 100) << "top-left cell";
    EXPECT_GT(lit(180, -210), 100) << "bottom-right cell";
    EXPECT_EQ(lit(-100, -130), 0) << "the gap at (2, 1)";
    EXPECT_EQ(lit(0, 0), 0) << "nothing above the block";
}

TEST_F(MatterDrawWindowTest, TemplateDrawsItsPictureAndPieceItsCells)
{
    auto t = buildTemplate(2); // .X. / XXX
    t->position = Vec3{-200, 150, 0};
    t->update(0);
    t->draw();
    expectMatrixRestored();
    // One quad over the whole 120 x 80 grid, the empty top-left slot included.
    EXPECT_GT(lit(-240, 170), 100);
    EXPECT_EQ(lit(-270, 150), 0);

    MatterGrid block(10, 4, 40, Vec3{0, -150, 0});
    t->position = Vec3{20, -170, 0};
    t->turn(90);
    t->update(1);
    std::unique_ptr<Shape> piece(block.cut(*t));
    ASSERT_NE(piece, nullptr);
    piece->position = Vec3{200, 100, 0};
    glClear(GL_COLOR_BUFFER_BIT);
    piece->draw();
    expectMatrixRestored();
    // Turned by 90: the row of three runs up through x = 220, the single cell sits left of it.
    EXPECT_GT(lit(220, 140), 100);
    EXPECT_GT(lit(220, 60), 100);
    EXPECT_GT(lit(180, 100), 100);
    EXPECT_EQ(lit(180, 140), 0) << "an empty slot of a piece is not drawn";
    EXPECT_EQ(lit(180, 60), 0) << "an empty slot of a piece is not drawn";
    EXPECT_EQ(lit(260, 100), 0);
}

} // namespace
