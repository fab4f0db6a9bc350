// The art generator draws its trays around the buttons, so it keeps a copy of the play screen's
// layout; this holds the copy to the game's.
#include "common/ScratchDir.h"
#include "puzzle/PlayLayout.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

// The numbers of the generator's line "NAME = ...", in order, its comment left out; empty when
// there is no such line.
std::vector<double> numbersOf(const std::string& source, const std::string& name)
{
    std::smatch line;
    if (!std::regex_search(source, line, std::regex("\\n" + name + " = ([^\\n]*)")))
        return {};
    const std::string all = line[1];
    const std::string text = all.substr(0, all.find('#'));
    std::vector<double> numbers;
    const std::regex number("-?[0-9]+(\\.[0-9]+)?");
    for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end; ++it)
        numbers.push_back(std::stod(it->str()));
    return numbers;
}

TEST(PlayLayout, TheArtGeneratorsCopyIsTheGamesLayout)
{
    const std::string source = GameSession::readFile(ORVANDEL_SOURCE_DIR "/tools/art/make_art.py");
    ASSERT_FALSE(source.empty());

    std::vector<double> buttons;
    for (const playLayout::Place& at : playLayout::shapeButtons) {
        buttons.push_back(at.x);
        buttons.push_back(at.y);
    }
    EXPECT_EQ(numbersOf(source, "SHAPE_BUTTONS"), buttons);
    EXPECT_EQ(numbersOf(source, "SHAPE_BUTTON_SIZE"), std::vector<double>{playLayout::shapeButtonSize});
    EXPECT_EQ(numbersOf(source, "RESET_BUTTON"), (std::vector<double>{playLayout::resetButton.x, playLayout::resetButton.y}));
    EXPECT_EQ(numbersOf(source, "RESET_BUTTON_SIZE"), std::vector<double>{playLayout::resetButtonSize});
    EXPECT_EQ(numbersOf(source, "BLOCK_COLUMNS, BLOCK_ROWS"),
              (std::vector<double>{playLayout::blockColumns, playLayout::blockRows}));
    // The drop for a maze of height 0 and of height 1 gives both of its numbers.
    const std::vector<double> drop = numbersOf(source, "BLOCK_DROP");
    ASSERT_GE(drop.size(), 2u);
    EXPECT_FLOAT_EQ(static_cast<float>(drop[1]), playLayout::blockDrop(0));
    EXPECT_FLOAT_EQ(static_cast<float>(drop[0] + drop[1]), playLayout::blockDrop(1));
}

} // namespace
