/*
 * Acts as the user of another program's window through X: finds it by title, sends pointer and key
 * events with XTest, resizes it and reads its pixels back. Screen holds one display connection,
 * and findWindow yields the window that the other methods take. Positions inside a window are
 * turned into screen positions through geometry. Sent requests only start something; the program
 * reacts later, so callers wait or poll.
 */
#include "common/GameSession.h"

#include <X11/Xlib.h>

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <fstream>

namespace GameSession {

namespace {
Display* dpy(void* d)
{
    return static_cast<Display*>(d);
}
} // namespace

Picture::Pixel Picture::at(int x, int y) const
{
    // -1 lies outside the 0 to 255 of a real channel, so a point off the picture cannot pass for
    // black.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {-1, -1, -1};
    // Rows run from the top, three bytes a pixel, without padding. In an 800 wide picture (200,
    // 150) starts at (150 x 800 + 200) x 3 = 360600.
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

bool Picture::savePpm(const std::string& path) const
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    // A failed open or write leaves the stream in a failed state, so one check at the end covers
    // the steps before it.
    return static_cast<bool>(out);
}

Screen::Screen()
{
    // A window that has just gone (the game quit) must fail a request, not end the test program.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // Null picks the display named in the environment. The result is null when no server answers,
    // which the destructor allows for.
    display_ = XOpenDisplay(nullptr);
}

Screen::~Screen()
{
    if (display_)
        XCloseDisplay(dpy(display_));
}

namespace {

// Searches depth first, the window itself before its children, and returns the first whose title
// matches exactly, or 0. The whole tree is searched because a window manager may put a program's
// window inside a frame of its own.
Window findByName(Display* d, Window w, const std::string& title)
{
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        const bool match = title == name;
        // Xlib allocated the name, so it is compared first and then freed, match or not.
        XFree(name);
        if (match)
            return w;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i)
            found = findByName(d, children[i], title);
        if (children)
            XFree(children);
    }
    return found;
}

} // namespace

Window Screen::findWindow(const std::string& title, double timeoutSeconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        Window w = findByName(dpy(display_), DefaultRootWindow(dpy(display_)), title);
        if (w) {
            XWindowAttributes a;
            // A window exists before it is shown; until it and its ancestors are mapped there is
            // nothing to read or click.
            if (XGetWindowAttributes(dpy(display_), w, &a) && a.map_state == IsViewable) {
                // With no window manager the window may sit partly off screen (GLUT's default
                // place is -1, -1), where it cannot be read back.
                XMoveWindow(dpy(display_), w, 0, 0);
                // Waits until the server has handled the move; the sleep after it gives the
                // program time to redraw.
                XSync(dpy(display_), False);
                sleepSeconds(0.1);
                return w;
            }
        }
        // Tested after a search, so even a timeout of 0 looks once.
        if (std::chrono::steady_clock::now() > until)
            return 0;
        sleepSeconds(0.05);
    }
}

bool Screen::geometry(Window w, int& x, int& y, int& width, int& height)
{
    XWindowAttributes a;
    // For a window that has gone, the four outputs are left as they were.
    if (!XGetWindowAttributes(dpy(display_), w, &a))
        return false;
    Window child = 0;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame. Translating the window's own (0, 0) gives its place on the screen.
    XTranslateCoordinates(dpy(display_), w, DefaultRootWindow(dpy(display_)), 0, 0, &x, &y, &child);
    width = a.width;
    height = a.height;
    return true;
}

Picture Screen::grab(Window w)
{
    Picture p;
    int x = 0, y = 0, width = 0, height = 0;
    if (!geometry(w, x, y, width, height))
        return p;
    // From the root window: what is on screen there, whatever the GL window's own visual.
    XImage* image = XGetImage(dpy(display_), DefaultRootWindow(dpy(display_)), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    // The server refuses a rectangle that reaches beyond the screen, and the picture is then
    // returned unfilled.
    if (!image)
        return p;
    p.width = width;
    p.height = height;
    p.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            const unsigned long v = XGetPixel(image, i, j);
            const size_t k = (static_cast<size_t>(j) * width + i) * 3;
            // The mask picks the channel and its count of trailing zero bits is the shift. With a
            // red mask of 0xFF0000 the shift is 16, and pixel 0x12AB34 gives red 0x12.
            p.rgb[k] = static_cast<uint8_t>((v & image->red_mask) >> __builtin_ctzl(image->red_mask));
            p.rgb[k + 1] = static_cast<uint8_t>((v & image->green_mask) >> __builtin_ctzl(image->green_mask));
            p.rgb[k + 2] = static_cast<uint8_t>((v & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
        }
    }
    XDestroyImage(image);
    return p;
}

void Screen::resize(Window w, int width, int height)
{
    XResizeWindow(dpy(display_), w, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // Xlib buffers requests; the flush sends this one without waiting for its effect.
    XFlush(dpy(display_));
}

void Screen::moveTo(Window w, int x, int y)
{
    int wx = 0, wy = 0, width = 0, height = 0;
    geometry(w, wx, wy, width, height);
    // XTest takes screen coordinates, so the window's origin is added: (400, 300) in a window at
    // (10, 20) becomes (410, 320). The -1 stands for the screen the pointer is on.
    XTestFakeMotionEvent(dpy(display_), -1, wx + x, wy + y, 0);
    XFlush(dpy(display_));
}

void Screen::button(int number, bool press)
{
    XTestFakeButtonEvent(dpy(display_), static_cast<unsigned>(number), press ? True : False, 0);
    XFlush(dpy(display_));
}

void Screen::click(Window w, int x, int y, int number)
{
    moveTo(w, x, y);
    // Let the game see the move (and update its shape's matrix) before the click, as a hand does.
    sleepSeconds(0.25);
    button(number, true);
    // Holds the button briefly, so the press and the release do not arrive as one instant.
    sleepSeconds(0.05);
    button(number, false);
    sleepSeconds(0.15);
}

void Screen::key(const std::string& keysym, bool press)
{
    const KeySym sym = XStringToKeysym(keysym.c_str());
    // XTest presses physical keys, so the name becomes a keysym and then the keycode that carries
    // it. Modifiers are not implied: a caller holds Control_L or Alt_L down itself.
    const KeyCode code = XKeysymToKeycode(dpy(display_), sym);
    XTestFakeKeyEvent(dpy(display_), code, press ? True : False, 0);
    XFlush(dpy(display_));
}

void Screen::tap(const std::string& keysym)
{
    key(keysym, true);
    sleepSeconds(0.05);
    key(keysym, false);
    sleepSeconds(0.1);
}

void Screen::sync()
{
    // Returns once the server has handled the earlier requests, which does not mean that the
    // program has reacted to them.
    XSync(dpy(display_), False);
}

} // namespace GameSession
