#pragma once

#include "app/State.h"
#include "render/Sprite.h"
#include "sound/SoundBank.h"

#include <vector>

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

    static constexpr const char* levelFile = "level.txt";

private:
    void dropPiece();
};
