#pragma once

#include "app/State.h"
#include "render/Sprite.h"
#include "screens/StillLayer.h"
#include "sound/SoundBank.h"

#include <vector>

class Level;
class LevelSet;
class Shape;

// The play screen: the maze of the current level, its matter block, the shape buttons, the reset
// button and the shape in hand. Built before main, which starts the music.
class LiveMode : public State {
public:
    LiveMode();
    ~LiveMode();

    bool enter(State* previous) override;
    bool leave(State* next) override;
    void update() override;
    void draw() override;
    void mouse(int button, int buttonState, int x, int y) override;
    void motion(int x, int y) override;
    void passiveMotion(int x, int y) override;
    void keyUp(unsigned char key, int x, int y) override;

    // True when the shape in hand is a piece (owned here) rather than a template (its level's).
    bool holdingPiece() const;

    SoundBank sounds;
    Sprite background;
    Sprite resetButton;
    // The shape in hand: null, a template (owned by its Level, never deleted here) or a piece
    // (owned here). Its matrix is as of its last update, one frame behind the pointer at most.
    Shape* inHand = nullptr;
    LevelSet* levelSet = nullptr;     // owned; exists while this screen is current
    std::vector<Sprite*> shapeButtons; // owned; entry n - 1 is shape button n

    // How the frames were drawn, for the tests: whether the last one went over the still layer,
    // and how many times the layer itself has been drawn.
    bool lastFrameOverStill = false;
    long stillLayerBuilds = 0;

private:
    void dropPiece();

    // Every frame draws the still layer (background, reset button, squares and, where no matter
    // can reach them, the shape buttons) from its offscreen copy and the rest over it, in today's
    // order and to the same pixels. False, and nothing drawn, where there is no offscreen target.
    bool drawOverStillLayer(Level& level);
    void drawStill(Level& level);
    // The placed matter, each cell followed by the squares drawn after it today that it reaches:
    // those tiles are opaque, so drawing them again, where earlier cells reached, gives back what
    // covered those cells.
    void drawPlacedMatter(Level& level);
    // What the still layer shows: it is drawn again when any of this changes.
    struct StillKey {
        const Level* level = nullptr;
        int windowWidth = 0;
        int windowHeight = 0;
        int width = 0;
        int height = 0;
        float tints[1 + 7][4] = {}; // the reset button's colour, then each shape button's
        bool operator==(const StillKey& other) const;
    };
    StillKey stillKey() const;
    // Whether the level can stand in the layer: its tiles opaque, no matter able to reach a button
    // decides whether the buttons are in it.
    bool squaresOpaque(const Level& level) const;
    bool matterMayReachButtons(const Level& level) const;

    StillLayer stillLayer;
    StillKey stillShown;        // what the layer holds; its level is null while it holds nothing
    bool buttonsInStill = false;
    // Per square, column * rows + row: the window pixels (left, bottom, right, top, a rectangle that
    // is empty when right < left) where earlier cells reach into it, to be drawn again this frame.
    struct Reach {
        int left, bottom, right, top;
    };
    std::vector<Reach> drawAgain;
};
