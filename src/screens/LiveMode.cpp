#include "screens/LiveMode.h"

#include "app/FrameClock.h"
#include "app/View.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/PlayLayout.h"
#include "puzzle/Shape.h"
#include "puzzle/ShapeTable.h"
#include "screens/Screens.h"
#include "sound/GameSounds.h"

#include <GL/freeglut.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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

// A launcher that keeps the player's place names a file in ORVANDEL_PROGRESS_FILE; each level the
// play screen starts is added to it as a line with its number, and "end" when the set is done.
// Without the variable nothing is written.
void recordProgress(const LevelSet& set)
{
    const char* path = std::getenv("ORVANDEL_PROGRESS_FILE");
    if (!path || !*path)
        return;
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0)
        return;
    // One short write, so a reader sees a whole line or none of it.
    const std::string line = set.finished() ? "end\n" : std::to_string(set.current()->blockNumber) + "\n";
    if (::write(fd, line.data(), line.size()) < 0) {
        // A record that cannot be written costs the launcher the place, never the game its play.
    }
    ::close(fd);
}

} // namespace

LiveMode::LiveMode() : State("live")
{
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
    background.scale = Vec3{800, 800, 800};
    background.setTexture("./img/bg.jpg");

    resetButton = Sprite();
    resetButton.setTexture("./img/reset.png");
    const float resetSize = playLayout::resetButtonSize;
    resetButton.scale = Vec3{resetSize, resetSize, resetSize};
    resetButton.position = Vec3{playLayout::resetButton.x, playLayout::resetButton.y, 0};

    levelSet = new LevelSet(levelFile);
    if (levelSet->finished()) {
        std::printf("%s: no playable level, showing the end screen\n", levelFile);
        std::fflush(stdout);
    } else {
        recordProgress(*levelSet);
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
    background.draw();
    resetButton.draw();
    if (!levelSet->finished())
        levelSet->draw();
    for (Sprite* button : shapeButtons)
        button->draw();
    if (inHand)
        inHand->draw();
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
            levelSet->advance();
            sounds.play(GameSounds::levelSolved);
            recordProgress(*levelSet);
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
