#include "puzzle/support/LevelText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace leveltext;

// One move of the player, as the play screen turns clicks and keys into calls.
struct Move {
    enum Kind { pick, turn, cut, place } kind;
    int value;           // pick: the template (1..7); turn: degrees
    int column, row;     // cut: the block slot, place: the maze square, under the shape's slot (0, 0)
    bool accepted;       // cut and place
    int emptySlots;      // afterwards
    std::vector<std::string> filled;
    bool solved;
};

// The shape in hand: a template of the level (not owned) or a cut piece (owned).
struct Hand {
    Shape* shape = nullptr;
    bool ownsShape = false;
    void take(Shape* next, bool owned)
    {
        if (ownsShape)
            delete shape;
        shape = next;
        ownsShape = owned;
    }
    ~Hand() { take(nullptr, false); }
};

// Plays the moves on a fresh copy of the fixture level and checks the level after every one.
void play(const std::vector<Move>& moves)
{
    const auto got = readFile(ORVANDEL_SOURCE_DIR "/tests/puzzle/fixtures/scripted.txt");
    ASSERT_EQ(got.output, "");
    Level& level = *got.set->current();
    Hand hand;
    int step = 0;
    for (const Move& move : moves) {
        ++step;
        switch (move.kind) {
        case Move::pick:
            hand.take(level.templates[move.value - 1], false);
            break;
        case Move::turn:
            hand.shape->turn(static_cast<float>(move.value));
            break;
        case Move::cut: {
            ASSERT_TRUE(hand.shape && hand.shape->isTemplate) << step;
            const Vec3 pointer = pointerFor(*hand.shape, 0, 0, slotCentre(*level.matterGrid, move.column, move.row));
            for (int frame = 0; frame < 3; ++frame)
                carry(*hand.shape, pointer);
            level.update(1.0f / 60);
            Shape* piece = level.matterGrid->cut(*hand.shape);
            EXPECT_EQ(piece != nullptr, move.accepted) << "step " << step;
            if (piece)
                hand.take(piece, true);
            break;
        }
        case Move::place: {
            ASSERT_TRUE(hand.shape && !hand.shape->isTemplate) << step;
            const Vec3 pointer = pointerFor(*hand.shape, 0, 0, squareCentre(level, move.column, move.row));
            for (int frame = 0; frame < 3; ++frame)
                carry(*hand.shape, pointer);
            level.update(1.0f / 60);
            const bool accepted = level.place(*hand.shape);
            EXPECT_EQ(accepted, move.accepted) << "step " << step;
            if (accepted)
                hand.take(nullptr, false);
            break;
        }
        }
        EXPECT_EQ(emptySlots(*level.matterGrid), move.emptySlots) << "step " << step;
        EXPECT_EQ(filled(level), move.filled) << "step " << step;
        EXPECT_EQ(level.isSolved(), move.solved) << "step " << step;
    }
    got.set->advance();
    EXPECT_TRUE(got.set->finished());
}

TEST(ScriptedGameTest, FromTheFirstCutToTheSolvedLevel)
{
    const std::vector<std::string> none = {"........", "........", "........"};
    const std::vector<std::string> square = {"..##....", "..##....", "........"};
    const std::vector<std::string> square_bar = {"..##....", "..######", "........"};
    const std::vector<std::string> all = {"..##....", "########", ".##....."};
    const std::vector<Move> moves = {
        {Move::pick, 3, 0, 0, true, 0, none, false},
        {Move::cut, 0, 0, 0, true, 4, none, false},            // the 2 x 2 block from the top-left corner
        {Move::place, 0, 0, 1, false, 4, none, false},         // over the start and the square below it
        {Move::place, 0, 2, 0, true, 4, square, false},
        {Move::pick, 1, 0, 0, true, 4, square, false},
        {Move::cut, 0, 0, 0, false, 4, square, false},         // two of its cells over the gap
        {Move::cut, 0, 2, 0, true, 8, square, false},
        {Move::turn, 90, 0, 0, true, 8, square, false},
        {Move::place, 0, 4, 2, false, 8, square, false},       // upright it is a row too long
        {Move::turn, -90, 0, 0, true, 8, square, false},
        {Move::place, 0, 5, 1, false, 8, square, false},       // one cell past the right edge
        {Move::place, 0, 4, 1, true, 8, square_bar, false},    // up to the end square
        {Move::pick, 7, 0, 0, true, 8, square_bar, false},
        {Move::turn, 90, 0, 0, true, 8, square_bar, false},
        {Move::turn, -90, 0, 0, true, 8, square_bar, false},
        {Move::cut, 0, 0, 2, true, 12, square_bar, false},
        {Move::place, 0, 0, 1, true, 12, all, true},           // from the start to the bar
    };
    play(moves);
    play(moves); // a second game gives the very same positions
}

} // namespace
