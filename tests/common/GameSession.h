#pragma once

#include "common/Process.h"
#include "common/ScratchDir.h"
#include "common/Wait.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Test helpers for driving the real game: its window on the test's X server, screenshots and
// synthetic input through XTest. Only programs that look at a window or drive the game link these
// (they need the X development files); scratch folders and child processes have headers of their own.
namespace GameSession {

// An X window id (kept free of Xlib's macros, which clash with the test framework).
using Window = unsigned long;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // row 0 at the top
    struct Pixel {
        int r, g, b;
    };
    Pixel at(int x, int y) const;
    bool savePpm(const std::string& path) const;
};

// A picture file decoded with DevIL, sampled as the game shows an 800 x 800 picture centred in
// its 800 x 600 window.
class FullScreenPicture {
public:
    explicit FullScreenPicture(const std::string& path);
    // The picture's colour at window pixel (x, y).
    Picture::Pixel atWindow(int x, int y) const;
    bool ok() const { return width_ > 0; }

private:
    int width_ = 0;
    int height_ = 0;
    bool lowerLeft_ = false;
    std::vector<unsigned char> pixels_;
};

int distance(Picture::Pixel a, Picture::Pixel b);
// Mean colour distance between a screenshot and a full-screen picture, on a grid of probes.
double unlikeness(const Picture& p, const FullScreenPicture& f);

// A connection to the test's X server ($DISPLAY).
class Screen {
public:
    Screen();
    ~Screen();
    bool ok() const { return display_ != nullptr; }

    // The top-level window with this title, waiting up to the timeout; 0 if none.
    Window findWindow(const std::string& title, double timeoutSeconds);
    bool geometry(Window w, int& x, int& y, int& width, int& height);
    Picture grab(Window w);
    void resize(Window w, int width, int height);

    // Screenshots of the window until one shows what is wanted, and that one in `shown` (or the
    // last one taken, when the time runs out and the failure names what was awaited).
    ::testing::AssertionResult waitForPicture(Window w, const std::string& what,
                                              const std::function<bool(const Picture&)>& wanted, Picture& shown,
                                              double timeoutSeconds = patienceSeconds);

    // Input in the window's own pixel coordinates. Each call returns once the X server has handed
    // the event on; the game handles its input in order, whenever it next looks. What it does with
    // it shows only in a later picture, which is what a test waits for.
    void moveTo(Window w, int x, int y);
    void button(int number, bool press);
    void click(Window w, int x, int y, int number = 1);
    // X key symbol name, e.g. "z", "x", "Escape", "F4", "Alt_L", "Shift_L".
    void key(const std::string& keysym, bool press);
    void tap(const std::string& keysym);
    void sync();

    // The play screen acts on a click with where it last drew the shape in hand, not where the
    // click is. This carries the shape to (x, y) and returns once the game has drawn it there: by
    // way of a parking point on bare background (a box of 2 * half + 1 pixels around it that
    // shows nothing else), where the shape's arrival and then its leaving are plain to see. Turns
    // made before it are drawn by then too. The play screen must be on show already.
    ::testing::AssertionResult carry(Window w, int x, int y, int parkX, int parkY, int half);

private:
    void* display_ = nullptr; // an Xlib Display, owned
};

} // namespace GameSession
