#include "anim/Parallel.h"
#include "puzzle/Matter.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/Shape.h"
#include "puzzle/ShapeTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr float cellSize = 40;

std::unique_ptr<Shape> buildTemplate(int number, float size = cellSize)
{
    const ShapeTable::Entry& e = ShapeTable::entries[number - 1];
    auto s = std::make_unique<Shape>(e.columns, e.rows, size, 0, true);
    for (const auto& cell : e.cells)
        s->setCell(new Matter, cell[0], cell[1]);
    return s;
}

// A 10 x 4 block of cell size 40 centred on the origin: columns from x = -200, rows from y = 80 down.
class CutTest : public ::testing::Test {
protected:
    std::vector<Matter*> slots() const
    {
        std::vector<Matter*> all;
        for (const auto& column : block.cells)
            all.insert(all.end(), column.begin(), column.end());
        return all;
    }
    int emptySlots() const
    {
        int n = 0;
        for (const Matter* m : slots())
            n += m == nullptr;
        return n;
    }
    Shape* cutAt(Shape& t, float x, float y)
    {
        t.position = Vec3{x, y, 0};
        t.update(0);
        return block.cut(t);
    }

    MatterGrid block{10, 4, cellSize, Vec3{0, 0, 0}};
};

TEST_F(CutTest, OneCellOffTheBlockIsRefusedAndChangesNothing)
{
    auto t = buildTemplate(1);
    const std::vector<Matter*> before = slots();
    // Centres at x = -220, -180, -140, -100: the first lies left of the block.
    EXPECT_EQ(cutAt(*t, -160, 60), nullptr);
    // Or above it.
    auto square = buildTemplate(3);
    EXPECT_EQ(cutAt(*square, -160, 80), nullptr);
    EXPECT_EQ(slots(), before);
    for (const auto& column : t->cells)
        EXPECT_NE(column[0], nullptr); // the template keeps its cells
}

TEST_F(CutTest, SuccessfulCutMovesTheVeryMatterIntoThePiece)
{
    auto t = buildTemplate(2); // .X. / XXX
    // Centre at (0, 0): the top row over block row 1, the bottom row over row 2, columns 4..6.
    Matter* expected[3][2] = {{nullptr, block.cells[4][2]},
                              {block.cells[5][1], block.cells[5][2]},
                              {nullptr, block.cells[6][2]}};
    const std::vector<Matter*> templateCells = {t->cells[0][1], t->cells[1][0], t->cells[1][1], t->cells[2][1]};
    std::unique_ptr<Shape> piece(cutAt(*t, 20, 0));
    ASSERT_NE(piece, nullptr);
    EXPECT_FALSE(piece->isTemplate);
    EXPECT_EQ(piece->columns, 3);
    EXPECT_EQ(piece->rows, 2);
    EXPECT_EQ(piece->cellSize, cellSize);
    EXPECT_EQ(piece->position.x, 0.0f);
    EXPECT_EQ(piece->targetAngle(), 0.0f);
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 2; ++r) {
            EXPECT_EQ(piece->cells[c][r], expected[c][r]) << c << "," << r;
            if (Matter* m = piece->cells[c][r]) {
                EXPECT_EQ(m->position.x, piece->localPosition(c, r).x);
                EXPECT_EQ(m->position.y, piece->localPosition(c, r).y);
                EXPECT_EQ(m->scale.x, cellSize);
            }
        }
    }
    EXPECT_EQ(emptySlots(), 4);
    for (const auto& column : expected)
        for (Matter* m : column)
            for (Matter* left : slots())
                EXPECT_TRUE(m == nullptr || left != m);
    // The template keeps its own four cells.
    EXPECT_EQ(templateCells, (std::vector<Matter*>{t->cells[0][1], t->cells[1][0], t->cells[1][1], t->cells[2][1]}));

    // The same template at the same spot again: the matter under it is gone.
    EXPECT_EQ(cutAt(*t, 20, 0), nullptr);
    EXPECT_EQ(emptySlots(), 4);
}

TEST_F(CutTest, GapUnderOneCellIsRefused)
{
    auto square = buildTemplate(3);
    std::unique_ptr<Shape> first(cutAt(*square, 0, 0)); // columns 4, 5 and rows 1, 2
    ASSERT_NE(first, nullptr);
    const std::vector<Matter*> before = slots();
    auto line = buildTemplate(1);
    // Row 1, columns 5..8: only the first cell lies over a gap.
    EXPECT_EQ(cutAt(*line, 80, 20), nullptr);
    EXPECT_EQ(slots(), before);
    EXPECT_EQ(emptySlots(), 4);
}

TEST_F(CutTest, TurnedTemplateCutsTheTurnedLayout)
{
    auto t = buildTemplate(1);
    t->turn(90);
    t->update(0.05f); // the picture is still turning; the cut uses the target angle
    Matter* column0[4] = {block.cells[0][0], block.cells[0][1], block.cells[0][2], block.cells[0][3]};
    t->position = Vec3{-180, 0, 0};
    t->update(0);
    std::unique_ptr<Shape> piece(block.cut(*t));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->targetAngle(), 90.0f);
    EXPECT_EQ(piece->rotation, 90.0f);
    EXPECT_TRUE(piece->turnInterval->finished);
    // The former left end sits at the bottom: template column 0 took block row 3.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(piece->cells[c][0], column0[3 - c]) << c;
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(block.cells[0][j], nullptr);
}

TEST(CutFitTest, TemplateOneFitsSevenTimesFourUnturnedAndOnlyVerticallyTurned)
{
    for (float angle : {0.0f, 90.0f}) {
        int fits = 0;
        // Every placement of the template centre on the half-cell lattice over and around the block.
        for (int hx = -24; hx <= 24; ++hx) {
            for (int hy = -12; hy <= 12; ++hy) {
                MatterGrid block(10, 4, cellSize, Vec3{0, 0, 0});
                auto t = buildTemplate(1);
                if (angle != 0)
                    t->turn(angle);
                t->position = Vec3{hx * 20.0f + 0.5f, hy * 20.0f + 0.5f, 0};
                t->update(0);
                std::unique_ptr<Shape> piece(block.cut(*t));
                if (!piece)
                    continue;
                ++fits;
                EXPECT_EQ(piece->targetAngle(), angle);
            }
        }
        // Each distinct cut is hit by the 2 x 2 lattice points inside one cell.
        if (angle == 0)
            EXPECT_EQ(fits, 7 * 4 * 4) << "unturned: 7 offsets in each of 4 rows";
        else
            EXPECT_EQ(fits, 10 * 1 * 4) << "turned: one vertical offset in each of 10 columns";
    }
}

TEST(CutFitTest, TwoTemplateCellsOverOneBlockCellAreRefused)
{
    // Not a game situation: a template with half the block's cell size puts two centres in one
    // block cell. Taking both would leave the piece a cell short, so nothing is taken.
    MatterGrid block(10, 4, cellSize, Vec3{0, 0, 0});
    auto small = buildTemplate(1, 20);
    small->position = Vec3{0, 20, 0};
    small->update(0);
    EXPECT_EQ(block.cut(*small), nullptr);
    for (const auto& column : block.cells)
        for (const Matter* m : column)
            EXPECT_NE(m, nullptr);
}

TEST(CutOwnershipTest, CutPlaceStyleMovesAndDeletesEverythingOnce)
{
    auto* block = new MatterGrid(10, 4, cellSize, Vec3{0, -150, 0});
    std::vector<Shape*> templates;
    for (int n = 1; n <= ShapeTable::count; ++n)
        templates.push_back(buildTemplate(n).release());
    // Cut with the seven templates in seven separate corners of the block, then lay out one
    // piece's matter elsewhere as placing does: detach, and the new owner deletes.
    std::vector<Shape*> pieces;
    const float xs[] = {-120, 100, 0, -160, -80, 20, 140};
    const float ys[] = {-90, -110, -110, -170, -170, -190, -190};
    for (int n = 0; n < ShapeTable::count; ++n) {
        templates[n]->position = Vec3{xs[n], ys[n], 0};
        templates[n]->update(0.016f);
        if (Shape* piece = block->cut(*templates[n]))
            pieces.push_back(piece);
    }
    ASSERT_EQ(pieces.size(), 7u);
    int left = 0;
    for (const auto& column : block->cells)
        for (const Matter* m : column)
            left += m != nullptr;
    EXPECT_EQ(left, 40 - 28);
    std::vector<Matter*> placed;
    for (int c = 0; c < pieces[0]->columns; ++c) {
        for (int r = 0; r < pieces[0]->rows; ++r) {
            if (Matter* m = pieces[0]->cells[c][r]) {
                pieces[0]->setCell(nullptr, c, r);
                placed.push_back(m);
            }
        }
    }
    EXPECT_EQ(placed.size(), 4u);
    delete block;
    for (Shape* p : pieces) {
        p->update(0.016f);
        delete p;
    }
    for (Matter* m : placed)
        delete m;
    for (Shape* t : templates)
        delete t;
}

} // namespace
