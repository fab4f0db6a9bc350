#include "screens/LiveMode.h"

#include "app/FrameClock.h"
#include "base/LaunchSettings.h"
#include "base/PlayRecord.h"
#include "base/Seams.h"
#include "app/View.h"
#include "app/WindowTitle.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"
#include "puzzle/Matter.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/PlayLayout.h"
#include "puzzle/Shape.h"
#include "puzzle/ShapeTable.h"
#include "puzzle/Square.h"
#include "screens/Screens.h"
#include "sound/GameSounds.h"

#include <GL/freeglut.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const float white[4] = {1, 1, 1, 1};
const float buttonHover[4] = {1, 1, 0.75f, 1};
const float resetHover[4] = {1, 1, 0.25f, 1};

void setColor(Sprite& sprite, const float (&c)[4])
{
    for (int i = 0; i < 4; ++i)
        sprite.color[i] = c[i];
}

// The first new game of a run may play only some levels and say more in its first title, as the
// launcher asks (LaunchSettings); later ones play every level.
bool firstGame = true;
bool noteDue = false;

void record(PlayRecord::Kind kind, const Level* level)
{
    const LaunchSettings& launch = LaunchSettings::fromEnvironment();
    if (launch.progressFile.empty())
        return;
    PlayRecord line;
    line.kind = kind;
    if (level) {
        line.level = level->blockNumber;
        line.key = level->key;
    }
    line.appendTo(launch.progressFile);
}

// A level on screen: the launcher is told, and the title says which, when it was asked to.
void started(const LevelSet& set)
{
    if (set.finished()) {
        record(PlayRecord::Kind::end, nullptr);
        return;
    }
    const Level* level = set.current();
    record(PlayRecord::Kind::start, level);
    WindowTitle::show(LaunchSettings::fromEnvironment().playTitle(level->blockNumber, set.blockCount, noteDue));
    noteDue = false;
}

} // namespace

LiveMode::LiveMode() : State("live")
{
    coversPicture = true; // the background is opaque and fills the picture
    sounds.init();
    GameSounds::registerAll(sounds);
    sounds.play(GameSounds::track);
}

LiveMode::~LiveMode()
{
    // Exit can come in the middle of play; give back what this screen still owns so that a leak
    // checker sees only what is kept on purpose. None of this touches GL.
    dropPiece();
    delete levelSet;
    for (Sprite* button : shapeButtons)
        delete button;
}

bool LiveMode::holdingPiece() const
{
    return inHand && !inHand->isTemplate;
}

void LiveMode::dropPiece()
{
    if (holdingPiece())
        delete inHand;
    inHand = nullptr;
}

bool LiveMode::enter(State*)
{
    background = Sprite();
    background.scale = Vec3{playLayout::fullPictureSide, playLayout::fullPictureSide, playLayout::fullPictureSide};
    background.setTexture("./img/bg.jpg");

    resetButton = Sprite();
    resetButton.setTexture("./img/reset.png");
    const float resetSize = playLayout::resetButtonSize;
    resetButton.scale = Vec3{resetSize, resetSize, resetSize};
    resetButton.position = Vec3{playLayout::resetButton.x, playLayout::resetButton.y, 0};

    stillShown = StillKey(); // a new set may hold a level where the old one had its own
    const LaunchSettings& launch = LaunchSettings::fromEnvironment();
    levelSet = new LevelSet(launch.levelFile.c_str(), launch.levelName.c_str(), firstGame ? launch.levels : LevelList());
    noteDue = firstGame;
    firstGame = false;
    if (levelSet->finished()) {
        std::printf("%s: no playable level, showing the end screen\n", launch.levelName.c_str());
        std::fflush(stdout);
    } else {
        started(*levelSet);
    }
    inHand = nullptr;

    for (int n = 0; n < ShapeTable::count; ++n) {
        Sprite* button = new Sprite();
        const float size = playLayout::shapeButtonSize;
        button->scale = Vec3{size, size, size};
        button->position = Vec3{playLayout::shapeButtons[n].x, playLayout::shapeButtons[n].y, 0};
        button->setTexture(ShapeTable::entries[n].button);
        shapeButtons.push_back(button);
    }
    return true;
}

bool LiveMode::leave(State*)
{
    // Before the set goes: telling a piece from a template reads the shape, and a template dies
    // with its level.
    dropPiece();
    delete levelSet;
    levelSet = nullptr;
    for (Sprite* button : shapeButtons)
        delete button;
    shapeButtons.clear();
    WindowTitle::show(WindowTitle::plain);
    return true;
}

void LiveMode::update()
{
    // A file without a playable level: hand over here, as a handler's last act, rather than from
    // inside enter (where the previous screen is still current).
    if (levelSet->finished()) {
        switchState(&endState);
        return;
    }
    const float dt = FrameClock::delta;
    if (inHand)
        inHand->update(dt);
    levelSet->current()->update(dt);
}

void LiveMode::draw()
{
    lastFrameOverStill = !levelSet->finished() && drawOverStillLayer(*levelSet->current());
    if (lastFrameOverStill)
        return;
    background.draw();
    resetButton.draw();
    if (!levelSet->finished())
        levelSet->draw();
    for (Sprite* button : shapeButtons)
        button->draw();
    if (inHand)
        inHand->draw();
}

bool LiveMode::StillKey::operator==(const StillKey& other) const
{
    return level == other.level && windowWidth == other.windowWidth && windowHeight == other.windowHeight
        && width == other.width && height == other.height && std::memcmp(tints, other.tints, sizeof tints) == 0;
}

LiveMode::StillKey LiveMode::stillKey() const
{
    StillKey key;
    key.level = levelSet->current();
    key.windowWidth = view.windowWidth;
    key.windowHeight = view.windowHeight;
    key.width = view.width;
    key.height = view.height;
    std::memcpy(key.tints[0], resetButton.color, sizeof key.tints[0]);
    for (size_t n = 0; n < shapeButtons.size() && n < 7; ++n)
        std::memcpy(key.tints[n + 1], shapeButtons[n]->color, sizeof key.tints[n + 1]);
    return key;
}

bool LiveMode::squaresOpaque(const Level& level) const
{
    for (const auto& column : level.squares)
        for (const Square* square : column)
            if (square->hidden || !square->texture || !square->texture->opaque || square->color[3] < 1
                || square->rotation != 0)
                return false;
    return true;
}

bool LiveMode::matterMayReachButtons(const Level& level) const
{
    // Every square, filled or not: a placement must not need the layer drawn again.
    const float reach = Matter::reach() + 1; // a world unit more for the pixels on the edges
    auto reaches = [&](const Vec3& at) {
        for (const Sprite* button : shapeButtons) {
            const float half = 0.5f * button->scale.x;
            if (std::fabs(at.x - button->position.x) < half + reach && std::fabs(at.y - button->position.y) < half + reach)
                return true;
        }
        return false;
    };
    for (const auto& column : level.squares)
        for (const Square* square : column)
            if (reaches(square->position))
                return true;
    const MatterGrid& block = *level.matterGrid;
    for (const auto& column : block.cells)
        for (const Matter* matter : column)
            if (matter && reaches(Vec3{block.position.x + matter->position.x, block.position.y + matter->position.y, 0}))
                return true;
    return false;
}

void LiveMode::drawStill(Level& level)
{
    glClear(GL_COLOR_BUFFER_BIT);
    view.clearBars(stillLayer.upsideDown());
    background.draw();
    resetButton.draw();
    for (const auto& column : level.squares)
        for (Square* square : column)
            square->Sprite::draw();
    if (buttonsInStill)
        for (Sprite* button : shapeButtons)
            button->draw();
}

bool LiveMode::drawOverStillLayer(Level& level)
{
    if (Seams::framesAsBefore || !Seams::offscreenTargets() || !level.matterGrid || !squaresOpaque(level))
        return false;
    const StillKey key = stillKey();
    if (!(key == stillShown)) {
        if (key.level != stillShown.level) {
            buttonsInStill = !matterMayReachButtons(level);
            drawAgain.assign(static_cast<size_t>(level.columns) * level.rows, Reach{0, 0, -1, -1});
        }
        if (!stillLayer.begin(view.windowWidth, view.windowHeight)) {
            stillShown = StillKey();
            return false;
        }
        drawStill(level);
        stillLayer.end();
        ++stillLayerBuilds;
        stillShown = key;
    }
    stillLayer.show();
    drawPlacedMatter(level);
    level.matterGrid->draw();
    if (!buttonsInStill)
        for (Sprite* button : shapeButtons)
            button->draw();
    if (inHand)
        inHand->draw();
    return true;
}

void LiveMode::drawPlacedMatter(Level& level)
{
    const int rows = level.rows;
    std::fill(drawAgain.begin(), drawAgain.end(), Reach{0, 0, -1, -1});
    // World units to window pixels, as the view's matrix puts them, a pixel wider on each side.
    const float perUnit = static_cast<float>(view.width) / playLayout::worldWidth;
    const float originX = view.left + view.width / 2 + 0.375f;
    const float originY = (view.windowHeight - view.height - view.top) + view.height / 2 + 0.375f;
    for (int c = 0; c < level.columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const Matter* matter = level.squares[c][r]->occupant;
            if (!matter || matter->hidden)
                continue;
            // The cell's square bound as it is turned now, a world unit more for the edge pixels.
            const float turn = matter->rotation * 3.14159265f / 180;
            const float reach = 0.5f * std::fmax(std::fabs(matter->scale.x), std::fabs(matter->scale.y))
                    * (std::fabs(std::cos(turn)) + std::fabs(std::sin(turn))) + 1;
            const Vec2 topLeft = level.cellAt(Vec3{matter->position.x - reach, matter->position.y + reach, 0});
            const Vec2 bottomRight = level.cellAt(Vec3{matter->position.x + reach, matter->position.y - reach, 0});
            const Reach pixels{static_cast<int>(std::floor(originX + (matter->position.x - reach) * perUnit)) - 1,
                               static_cast<int>(std::floor(originY + (matter->position.y - reach) * perUnit)) - 1,
                               static_cast<int>(std::ceil(originX + (matter->position.x + reach) * perUnit)) + 1,
                               static_cast<int>(std::ceil(originY + (matter->position.y + reach) * perUnit)) + 1};
            const int c0 = std::max(c, static_cast<int>(topLeft.x));
            const int c1 = std::min(level.columns - 1, static_cast<int>(bottomRight.x));
            const int r0 = std::max(0, static_cast<int>(topLeft.y));
            const int r1 = std::min(rows - 1, static_cast<int>(bottomRight.y));
            for (int cc = c0; cc <= c1; ++cc)
                for (int rr = (cc == c ? std::max(r0, r + 1) : r0); rr <= r1; ++rr) {
                    Reach& again = drawAgain[static_cast<size_t>(cc) * rows + rr];
                    if (again.right < again.left) {
                        again = pixels;
                    } else {
                        again.left = std::min(again.left, pixels.left);
                        again.bottom = std::min(again.bottom, pixels.bottom);
                        again.right = std::max(again.right, pixels.right);
                        again.top = std::max(again.top, pixels.top);
                    }
                }
        }
    }
    for (int c = 0; c < level.columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            Square* square = level.squares[c][r];
            const Reach& again = drawAgain[static_cast<size_t>(c) * rows + r];
            if (again.right >= again.left) {
                // Only where the earlier cells reached: the rest of the tile is the layer's already.
                glScissor(again.left, again.bottom, again.right - again.left, again.top - again.bottom);
                glEnable(GL_SCISSOR_TEST);
                square->Sprite::draw();
                glDisable(GL_SCISSOR_TEST);
            }
            if (square->occupant)
                square->occupant->draw();
        }
    }
}

void LiveMode::passiveMotion(int x, int y)
{
    const Vec3 p = view.toWorld(x, y);
    for (Sprite* button : shapeButtons)
        setColor(*button, white);
    for (Sprite* button : shapeButtons) {
        if (button->contains(p)) {
            setColor(*button, buttonHover);
            break;
        }
    }
    setColor(resetButton, resetButton.contains(p) ? resetHover : white);
    if (inHand)
        inHand->position = Vec3{p.x, p.y, 0};
}

void LiveMode::motion(int x, int y)
{
    passiveMotion(x, y);
}

void LiveMode::mouse(int button, int buttonState, int x, int y)
{
    if (button != GLUT_LEFT_BUTTON || buttonState != GLUT_UP)
        return;
    if (levelSet->finished())
        return;
    const Vec3 p = view.toWorld(x, y);
    Level* level = levelSet->current();

    if (resetButton.contains(p)) {
        level->reset();
        sounds.play(GameSounds::button);
        dropPiece();
        return;
    }
    for (size_t n = 0; n < shapeButtons.size(); ++n) {
        if (shapeButtons[n]->contains(p)) {
            dropPiece(); // its matter is lost until the next reset
            inHand = level->templates[n];
            sounds.play(GameSounds::button);
            return;
        }
    }
    if (holdingPiece()) {
        if (!level->place(*inHand))
            return;
        delete inHand; // empty now: its cells belong to the maze
        inHand = nullptr;
        sounds.play(GameSounds::place);
        if (level->isSolved()) {
            record(PlayRecord::Kind::solved, level);
            levelSet->advance();
            sounds.play(GameSounds::levelSolved);
            started(*levelSet);
        }
        if (levelSet->finished())
            switchState(&endState); // runs leave, which deletes the level set: nothing after this
        return;
    }
    if (inHand) {
        sounds.play(GameSounds::cut);
        Shape* piece = level->matterGrid->cut(*inHand);
        if (piece)
            inHand = piece; // this screen owns the piece; the template stays its level's, untouched
    }
}

void LiveMode::keyUp(unsigned char key, int, int)
{
    if (!inHand)
        return;
    if (key == 'z')
        inHand->turn(90);
    else if (key == 'x')
        inHand->turn(-90);
}
