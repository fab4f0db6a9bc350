#include "anim/Parallel.h"
#include "puzzle/Matter.h"
#include "puzzle/Shape.h"
#include "puzzle/ShapeTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A template as a level builds it: the table's grid, four new cells in the table's order.
Shape* buildTemplate(int number, float cellSize)
{
    const ShapeTable::Entry& e = ShapeTable::entries[number - 1];
    Shape* s = new Shape(e.columns, e.rows, cellSize, 0, true);
    for (const auto& cell : e.cells)
        s->setCell(new Matter, cell[0], cell[1]);
    return s;
}

void expectAt(const Vec3& got, float x, float y, const char* what)
{
    EXPECT_NEAR(got.x, x, 1e-3f) << what;
    EXPECT_NEAR(got.y, y, 1e-3f) << what;
    EXPECT_NEAR(got.z, 0.0f, 1e-6f) << what;
}

TEST(ShapeTest, ConstructionAndLayout)
{
    Shape s(3, 2, 40, 90, false);
    EXPECT_EQ(s.rotation, 90.0f);
    EXPECT_EQ(s.targetAngle(), 90.0f);
    EXPECT_EQ(s.scale.x, 120.0f);
    EXPECT_EQ(s.scale.y, 80.0f);
    EXPECT_EQ(s.scale.z, 1.0f);
    EXPECT_TRUE(s.turnInterval->finished);
    EXPECT_FALSE(s.isTemplate);
    ASSERT_EQ(s.cells.size(), 3u);
    for (const auto& column : s.cells) {
        ASSERT_EQ(column.size(), 2u);
        for (const Matter* m : column)
            EXPECT_EQ(m, nullptr);
    }
    // The matrix is valid before the first update: cell (0, 0) at (-40, 20) turned by 90.
    expectAt(s.cellPosition(0, 0), -20, -40, "before any update");

    Matter* m = new Matter;
    m->rotation = 12;
    s.setCell(m, 2, 1);
    EXPECT_EQ(m->scale.x, 40.0f);
    EXPECT_EQ(m->scale.z, 40.0f);
    EXPECT_EQ(m->rotation, 0.0f);
    EXPECT_EQ(m->position.x, 40.0f);
    EXPECT_EQ(m->position.y, -20.0f);
    EXPECT_EQ(m->position.z, 0.0f);
}

TEST(ShapeTest, WorkedExampleTemplateOneTurnedToNinety)
{
    Shape* t = buildTemplate(1, 40);
    t->position = Vec3{100, -50, 0};
    t->turn(90);
    t->update(0.016f);
    const float ys[] = {-60, -20, 20, 60}; // the former left end is at the bottom
    for (int c = 0; c < 4; ++c)
        expectAt(t->cellPosition(c, 0), 100, -50 + ys[c], "template 1 at 90");
    delete t;
}

TEST(ShapeTest, TwoByTwoCellCentres)
{
    Shape* t = buildTemplate(3, 40);
    t->update(0);
    expectAt(t->cellPosition(0, 0), -20, 20, "(0,0)");
    expectAt(t->cellPosition(1, 0), 20, 20, "(1,0)");
    expectAt(t->cellPosition(0, 1), -20, -20, "(0,1)");
    expectAt(t->cellPosition(1, 1), 20, -20, "(1,1)");
    // The offset turns with the shape: it is applied after the rotation.
    t->offset = Vec3{10, 0, 0};
    t->turn(90);
    t->update(0);
    expectAt(t->cellPosition(0, 0), -20, -10, "(0,0) turned about an offset");
    delete t;
}

TEST(ShapeTest, QuarterTurnsCountWithinOneTurn)
{
    struct Case {
        std::vector<float> turns;
        float target;
    };
    const Case cases[] = {
        {{90, 90, 90, -90}, 180},
        {{90, 90, 90}, 270},
        {{90, 90, 90, 90}, 0},   // a whole turn is no turn
        {{90, 90, 90, 90, 90}, 90},
        {{-90}, -90},
        {{-90, -90, -90, -90}, 0},
        {{-90, -90, -90, -90, -90, -90}, -180},
        {{90, -90, -90, -90, -90}, -270},
    };
    for (const Case& c : cases) {
        Shape s(4, 1, 40, 0, true);
        for (float t : c.turns)
            s.turn(t);
        EXPECT_EQ(s.targetAngle(), c.target) << c.turns.size() << " turns";
    }
    Shape full(4, 1, 40, 0, true);
    for (int k = 0; k < 4; ++k)
        full.turn(90);
    full.update(0);
    expectAt(full.cellPosition(0, 0), -60, 0, "full turn: same layout as at 0");
    expectAt(full.cellPosition(3, 0), 60, 0, "full turn: same layout as at 0");
    // A shape made at any angle starts within one turn.
    EXPECT_EQ(Shape(4, 1, 40, 450, true).targetAngle(), 90.0f);
    EXPECT_EQ(Shape(4, 1, 40, -720, true).targetAngle(), 0.0f);
}

TEST(ShapeTest, CellsTurnAtOnceWhileTheDrawnRotationTakesItsTime)
{
    Shape* t = buildTemplate(1, 40);
    t->turn(90);
    t->update(0.05f);
    expectAt(t->cellPosition(0, 0), 0, -60, "turned at once");
    EXPECT_NEAR(t->rotation, 30.0f, 1e-3f);
    t->update(0.05f);
    EXPECT_NEAR(t->rotation, 60.0f, 1e-3f);
    // A second turn continues from where the picture is, over a fresh 0.15 s.
    t->turn(90);
    EXPECT_EQ(t->targetAngle(), 180.0f);
    EXPECT_NEAR(t->rotation, 60.0f, 1e-3f);
    t->update(0.075f);
    EXPECT_NEAR(t->rotation, 120.0f, 1e-3f);
    t->update(0.08f);
    EXPECT_EQ(t->rotation, 180.0f);
    EXPECT_TRUE(t->turnInterval->finished);
    // The hidden cells of a template run their animations too.
    EXPECT_GT(t->cells[0][0]->animation->time, 0.25f);
    delete t;
}

TEST(ShapeTest, TemplateTable)
{
    const struct {
        const char* picture;
        const char* button;
        int columns, rows;
        const char* layout; // row 0 first, columns left to right
    } expected[] = {
        {"./img/shape1a.png", "./img/shape1.png", 4, 1, "XXXX"},
        {"./img/shape2a.png", "./img/shape2.png", 3, 2, ".X./XXX"},
        {"./img/shape3a.png", "./img/shape3.png", 2, 2, "XX/XX"},
        {"./img/shape4a.png", "./img/shape4.png", 2, 3, ".X/.X/XX"},
        {"./img/shape5a.png", "./img/shape5.png", 2, 3, "X./X./XX"},
        {"./img/shape6a.png", "./img/shape6.png", 3, 2, ".XX/XX."},
        {"./img/shape7a.png", "./img/shape7.png", 3, 2, "XX./.XX"},
    };
    const int firstCells[][2] = {{0, 0}, {0, 1}, {0, 0}, {1, 0}, {0, 0}, {1, 0}, {0, 0}};
    for (int n = 0; n < ShapeTable::count; ++n) {
        const ShapeTable::Entry& e = ShapeTable::entries[n];
        EXPECT_STREQ(e.picture, expected[n].picture);
        EXPECT_STREQ(e.button, expected[n].button);
        ASSERT_EQ(e.columns, expected[n].columns);
        ASSERT_EQ(e.rows, expected[n].rows);
        char layout[16] = {};
        std::memset(layout, '.', sizeof layout - 1);
        for (int r = 1; r < e.rows; ++r)
            layout[r * (e.columns + 1) - 1] = '/';
        layout[e.rows * (e.columns + 1) - 1] = 0;
        for (const auto& cell : e.cells) {
            ASSERT_LT(cell[0], e.columns);
            ASSERT_LT(cell[1], e.rows);
            char& slot = layout[cell[1] * (e.columns + 1) + cell[0]];
            EXPECT_EQ(slot, '.') << "cell set twice in template " << n + 1;
            slot = 'X';
        }
        EXPECT_STREQ(layout, expected[n].layout) << "template " << n + 1;
        EXPECT_EQ(e.cells[0][0], firstCells[n][0]);
        EXPECT_EQ(e.cells[0][1], firstCells[n][1]);
    }
}

TEST(ShapeOwnershipTest, SetCellDetachesReplacesAndKeeps)
{
    Shape* s = new Shape(2, 2, 40, 0, false);
    Matter* first = new Matter;
    s->setCell(first, 1, 1);

    // The same matter again: kept, laid out again, nothing deleted.
    first->rotation = 25;
    s->setCell(first, 1, 1);
    EXPECT_EQ(s->cells[1][1], first);
    EXPECT_EQ(first->rotation, 0.0f);
    first->animation->advance(0.1f);

    // Null detaches: the matter lives on with the caller.
    s->setCell(nullptr, 1, 1);
    EXPECT_EQ(s->cells[1][1], nullptr);
    first->animation->advance(0.1f);

    // Other matter over a filled slot deletes what was there.
    s->setCell(first, 0, 0);
    s->setCell(new Matter, 0, 0);
    EXPECT_NE(s->cells[0][0], first);

    // A slot outside the grid takes nothing; the caller keeps the matter.
    Matter* stray = new Matter;
    s->setCell(stray, 2, 0);
    s->setCell(stray, 0, -1);
    delete stray;

    delete s;
}

TEST(ShapeOwnershipTest, DeletingAnEmptiedPieceDeletesNoMatter)
{
    Shape* piece = buildTemplate(6, 40);
    Matter* cells[4];
    int n = 0;
    for (const auto& cell : ShapeTable::entries[5].cells) {
        cells[n++] = piece->cells[cell[0]][cell[1]];
        piece->setCell(nullptr, cell[0], cell[1]);
    }
    delete piece;
    for (Matter* m : cells) {
        m->animation->advance(0.016f);
        delete m;
    }
}

// Not in ShapeTest: the leak checker's run of ShapeTest.* need not make millions of turns.
TEST(ShapeTurnTest, MillionsOfTurnsOneWayStayExact)
{
    for (float way : {90.0f, -90.0f}) {
        Shape* t = buildTemplate(1, 40);
        // One more than a multiple of four: the shape ends a quarter turn from where it began. No
        // frame passes between the turns, so the picture also has the most to catch up.
        for (int k = 0; k < 2400001; ++k)
            t->turn(way);
        EXPECT_LT(std::fabs(t->rotation - t->targetAngle()), 360.0f) << way;
        EXPECT_EQ(t->targetAngle(), way) << way;
        t->update(1);
        EXPECT_EQ(t->rotation, way) << way;
        // Template 1 stands upright: its cells share a column, 40 apart.
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(t->cellPosition(c, 0).x, 0.0f, 1e-3f) << way << " cell " << c;
        EXPECT_NEAR(std::fabs(t->cellPosition(0, 0).y - t->cellPosition(3, 0).y), 120.0f, 1e-3f) << way;
        delete t;
    }
}

TEST(ShapeTurnTest, KeepingTheTargetWithinOneTurnShowsNothing)
{
    // The picture's rotation, frame by frame, against a linear blend of the unwrapped angles
    // towards the running sum of the turns: the same picture means the same angle modulo 360.
    Shape* t = buildTemplate(2, 40);
    const float turns[] = {90, 90, 90, 90, 90, 90, -90, -90, -90, -90, -90, -90, -90, -90, -90, 90};
    double shown = 0;  // the unwrapped rotation the player sees
    double target = 0; // the unwrapped sum of the turns
    double from = 0;
    double elapsed = Shape::turnSeconds;
    const float frame = 0.04f; // a turn comes before the last one is over
    for (float turn : turns) {
        from = shown;
        target += turn;
        elapsed = 0;
        t->turn(turn);
        for (int f = 0; f < 3; ++f) {
            t->update(frame);
            elapsed = std::min<double>(elapsed + frame, Shape::turnSeconds);
            shown = from + (target - from) * elapsed / Shape::turnSeconds;
            const double apart = std::remainder(t->rotation - shown, 360.0);
            EXPECT_NEAR(apart, 0.0, 1e-3) << "after " << target << " degrees, frame " << f;
            EXPECT_GT(t->targetAngle(), -360.0f);
            EXPECT_LT(t->targetAngle(), 360.0f);
        }
    }
    delete t;
}

} // namespace
