#pragma once

#include "common/Process.h"
#include "common/ScratchDir.h"

#include <cstdint>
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

    // Input in the window's own pixel coordinates.
    void moveTo(Window w, int x, int y);
    void button(int number, bool press);
    void click(Window w, int x, int y, int number = 1);
    // X key symbol name, e.g. "z", "x", "Escape", "F4", "Alt_L", "Shift_L".
    void key(const std::string& keysym, bool press);
    void tap(const std::string& keysym);
    void sync();

private:
    void* display_ = nullptr; // an Xlib Display, owned
};

} // namespace GameSession
