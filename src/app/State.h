#pragma once

// One screen of the game. Every slot has a default body, so a screen overrides only what it needs.
// Window coordinates are GLUT's: pixels from the window's top-left corner, y down.
class State {
public:
    explicit State(const char* name);
    virtual ~State();

    // previous: the State current before, or null on the very first switch. Result ignored.
    virtual bool enter(State* previous);
    // next: the State about to become current. false vetoes the switch.
    virtual bool canLeave(State* next);
    // next: the State about to become current. Result ignored.
    virtual bool leave(State* next);
    virtual void draw();
    // The frame's time step is FrameClock::delta, not an argument.
    virtual void update();
    virtual void mouse(int button, int buttonState, int x, int y);
    virtual void motion(int x, int y);
    virtual void passiveMotion(int x, int y);
    virtual void keyDown(unsigned char key, int x, int y);
    virtual void keyUp(unsigned char key, int x, int y);
    virtual void specialDown(int key, int x, int y);
    virtual void specialUp(int key, int x, int y);

    // A still screen's picture changes only with input: it draws on a click, an expose or a
    // resize, and no frame runs while nothing happens.
    bool still = false;
    // The screen's draw paints every pixel of the picture, so the frame needs no clear first.
    bool coversPicture = false;

    // Short static text ("start", "live", "end"); not owned, never read by the game.
    const char* name;
};

// The screen that receives events; not owned (the screens are globals). Null until the first switch.
extern State* currentState;

// The only way the current screen changes. Called last in the handler of the screen being left.
bool switchState(State* next);
