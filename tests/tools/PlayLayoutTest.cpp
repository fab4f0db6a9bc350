// The art generator draws its trays around the buttons, so it keeps a copy of the play screen's
// layout; this holds the copy to the game's. The level tool and the benchmarks keep none: they
// read the block, the piece supply, the world and the matter's reach from the game.
#include "ScreenLayout.h"
#include "anim/Parallel.h"
#include "base/Seams.h"
#include "common/ScratchDir.h"
#include "puzzle/Matter.h"
#include "puzzle/PlayLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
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

// Code with its comments taken out: a comment may speak of the 10 x 4 block, code may not hold it.
std::string codeOf(const std::string& source)
{
    return std::regex_replace(source, std::regex("//[^\n]*"), "");
}

TEST(PlayLayout, TheToolAndTheBenchesHoldNoCopyOfTheGamesNumbers)
{
    struct Copy {
        const char* what;
        const char* pattern;
    };
    const Copy copies[] = {
        {"the block's size", "\\b10\\s*,\\s*4\\b|(block|Columns|Rows)\\w*\\s*=\\s*(10|4)\\b"},
        {"the piece supply", "mostPieces\\w*\\s*=\\s*[0-9]"},
        {"the world's size", "\\b800(\\.0?f?)?\\s*[,x/]\\s*600\\b|\\b400(\\.0?f?)?\\s*,\\s*-?300\\b|-400\\.\\.400"},
        {"the matter's reach", "34\\.15"},
    };
    int files = 0;
    for (const char* folder : {"/tools/levels", "/bench"}) {
        for (const auto& entry : std::filesystem::directory_iterator(ORVANDEL_SOURCE_DIR + std::string(folder))) {
            const std::string name = entry.path().string();
            if (name.size() < 4 || (name.compare(name.size() - 4, 4, ".cpp") != 0 && name.compare(name.size() - 2, 2, ".h") != 0))
                continue;
            ++files;
            const std::string code = codeOf(GameSession::readFile(name));
            for (const Copy& copy : copies) {
                std::smatch found;
                EXPECT_FALSE(std::regex_search(code, found, std::regex(copy.pattern)))
                    << name << " holds a copy of " << copy.what << ": '" << found.str() << "'";
            }
        }
    }
    EXPECT_GT(files, 10);
}

// The reach the layout check allows for is what a swaying, pulsing cell of matter covers: never
// less, and no more than a little.
TEST(PlayLayout, TheMattersReachIsWhatItsAnimationCovers)
{
    Seams::noWindowRecordsOnly = true;
    float widest = 0;
    for (int cell = 0; cell < 64; ++cell) {
        Matter matter;
        for (int frame = 0; frame < 16 * 60; ++frame) {
            matter.animation->advance(1.0f / 60);
            // The corners of the turned square, from its centre.
            const float half = matter.scale.x / 2;
            const float turned = matter.rotation * 3.14159265f / 180;
            for (const float sx : {-1.0f, 1.0f}) {
                for (const float sy : {-1.0f, 1.0f}) {
                    const float x = sx * half * std::cos(turned) - sy * half * std::sin(turned);
                    const float y = sx * half * std::sin(turned) + sy * half * std::cos(turned);
                    widest = std::max({widest, std::fabs(x), std::fabs(y)});
                }
            }
        }
    }
    EXPECT_LE(widest, ScreenLayout::matterReach + 0.01f);
    EXPECT_GE(widest, ScreenLayout::matterReach - 1.0f);
}

} // namespace
