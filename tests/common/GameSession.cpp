/*
 * Operates a program's window from outside, as a player would, and looks at the result. Windows
 * are found by title on the X server, pointer and key input is sent through the XTest extension,
 * and the screen is read back as RGB pictures. Input calls wait until the server reports the new
 * state, and picture waits grab again and again until a condition holds, so a test can go from one
 * step to the next without fixed delays. Image files are loaded through DevIL to compare with what
 * is shown.
 */
#include "common/GameSession.h"

#include <IL/il.h>
#include <X11/Xlib.h>

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace GameSession {

namespace {
Display* dpy(void* d)
{
    return static_cast<Display*>(d);
}
} // namespace

// Outside the picture every channel is -1, which no real pixel has, so callers may probe boxes
// that run over an edge.
Picture::Pixel Picture::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {-1, -1, -1};
    // Rows run from the top, three bytes to a pixel: in a picture 800 wide, (2, 1) starts at (800
    // + 2) * 3 = 2406.
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

bool Picture::savePpm(const std::string& path) const
{
    // The header is text and the pixels are raw bytes, so the file is opened as binary to keep
    // them untranslated.
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    return static_cast<bool>(out);
}

FullScreenPicture::FullScreenPicture(const std::string& path)
{
    ilInit();
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    // Conversion to 8-bit RGB makes the data exactly three bytes per pixel, which the size of the
    // copy below relies on.
    if (ilLoadImage(path.c_str()) && ilConvertImage(IL_RGB, IL_UNSIGNED_BYTE)) {
        width_ = ilGetInteger(IL_IMAGE_WIDTH);
        height_ = ilGetInteger(IL_IMAGE_HEIGHT);
        // Some formats store the bottom row first. The rows are kept in that order and atWindow
        // turns them over when it reads.
        lowerLeft_ = ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_LOWER_LEFT;
        const ILubyte* data = ilGetData();
        // The data belongs to the DevIL image, so it is copied before the image is deleted.
        pixels_.assign(data, data + static_cast<size_t>(width_) * height_ * 3);
    }
    ilDeleteImages(1, &image);
}

// Takes a position in an 800 x 600 window that shows the middle of the picture stretched to 800 x
// 800, with 100 rows cut off above and below. For a picture 1024 high, y = 0 gives row 100 * 1024
// / 800 = 128 and y = 599 gives row 894. The minimum keeps positions at the far edge inside: x =
// 800 in a width of 1024 would give 1024 and becomes 1023.
Picture::Pixel FullScreenPicture::atWindow(int x, int y) const
{
    const int u = std::min(width_ - 1, x * width_ / 800);
    int v = std::min(height_ - 1, (y + 100) * height_ / 800);
    if (lowerLeft_)
        v = height_ - 1 - v;
    const size_t i = (static_cast<size_t>(v) * width_ + u) * 3;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
}

// Ranges from 0 for equal colours to 765 between black and white.
int distance(Picture::Pixel a, Picture::Pixel b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The average distance over a grid of 19 x 13 = 247 points, 40 pixels apart, so 0 means equal at
// each of them. The grab is expected to be 800 x 600, the size atWindow assumes.
double unlikeness(const Picture& p, const FullScreenPicture& f)
{
    double sum = 0;
    int n = 0;
    for (int y = 80; y < 600; y += 40)
        for (int x = 40; x < 800; x += 40, ++n)
            sum += distance(p.at(x, y), f.atWindow(x, y));
    return sum / n;
}

Screen::Screen()
{
    // A window that has just gone (the game quit) must fail a request, not end the test program.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // Null when there is no server to connect to, which is why the destructor tests it before
    // closing.
    display_ = XOpenDisplay(nullptr);
}

Screen::~Screen()
{
    if (display_)
        XCloseDisplay(dpy(display_));
}

namespace {

// Searches depth first, since a window manager may put the program's window inside a frame of its
// own. The title must match exactly. A window that vanishes during the search makes its requests
// fail and simply counts as no match.
Window findByName(Display* d, Window w, const std::string& title)
{
    char* name = nullptr;
    // A window without a title leaves the name null. Xlib allocates the name, and the child list
    // below, for the caller to free.
    if (XFetchName(d, w, &name) && name) {
        const bool match = title == name;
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

// Returns 0 if no such window comes into view in time. A match is tried again until it is
// viewable, because a window can carry its title before it is mapped.
Window Screen::findWindow(const std::string& title, double timeoutSeconds)
{
    Window found = 0;
    pollUntil(
        [&] {
            const Window w = findByName(dpy(display_), DefaultRootWindow(dpy(display_)), title);
            XWindowAttributes a;
            if (w && XGetWindowAttributes(dpy(display_), w, &a) && a.map_state == IsViewable)
                found = w;
            return found != 0;
        },
        timeoutSeconds);
    if (found) {
        // With no window manager the window may sit partly off screen (GLUT's default place is
        // -1, -1), where it cannot be read back.
        XMoveWindow(dpy(display_), found, 0, 0);
        XSync(dpy(display_), False);
    }
    return found;
}

bool Screen::geometry(Window w, int& x, int& y, int& width, int& height)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy(display_), w, &a))
        return false;
    Window child = 0;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame, so the window's own corner is translated to root coordinates.
    XTranslateCoordinates(dpy(display_), w, DefaultRootWindow(dpy(display_)), 0, 0, &x, &y, &child);
    width = a.width;
    height = a.height;
    return true;
}

// An empty picture, with width 0, stands for failure: the window is gone, or part of it lies off
// the screen and the server refuses to read it.
Picture Screen::grab(Window w)
{
    Picture p;
    int x = 0, y = 0, width = 0, height = 0;
    if (!geometry(w, x, y, width, height))
        return p;
    // From the root window: what is on screen there, whatever the GL window's own visual.
    XImage* image = XGetImage(dpy(display_), DefaultRootWindow(dpy(display_)), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        return p;
    p.width = width;
    p.height = height;
    p.rgb.resize(static_cast<size_t>(width) * height * 3);
    // The usual 24-bit screen's pixels are read in place: a test takes many screenshots.
    if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xff0000 &&
        image->green_mask == 0xff00 && image->blue_mask == 0xff) {
        for (int j = 0; j < height; ++j) {
            // A row may be padded, so its start is computed from bytes_per_line and not from the
            // width.
            const auto* row = reinterpret_cast<const uint8_t*>(image->data) + static_cast<size_t>(j) * image->bytes_per_line;
            uint8_t* out = &p.rgb[static_cast<size_t>(j) * width * 3];
            for (int i = 0; i < width; ++i, row += 4, out += 3) {
                // The lowest byte comes first in memory: pixel 0x112233 is stored as 33 22 11 00,
                // so red is the third byte.
                out[0] = row[2];
                out[1] = row[1];
                out[2] = row[0];
            }
        }
        XDestroyImage(image);
        return p;
    }
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            const unsigned long v = XGetPixel(image, i, j);
            const size_t k = (static_cast<size_t>(j) * width + i) * 3;
            // Each mask tells where its channel lies; counting its trailing zeros gives the shift,
            // 8 for a mask of 0xff00.
            p.rgb[k] = static_cast<uint8_t>((v & image->red_mask) >> __builtin_ctzl(image->red_mask));
            p.rgb[k + 1] = static_cast<uint8_t>((v & image->green_mask) >> __builtin_ctzl(image->green_mask));
            p.rgb[k + 2] = static_cast<uint8_t>((v & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
        }
    }
    XDestroyImage(image);
    return p;
}

::testing::AssertionResult Screen::waitForPicture(Window w, const std::string& what,
                                                  const std::function<bool(const Picture&)>& wanted, Picture& shown,
                                                  double timeoutSeconds)
{
    return waitUntil(
        "the window to show " + what,
        [&] {
            // The caller's picture is overwritten on each try, so after a timeout it holds the
            // last one grabbed. A failed grab is never passed to the condition.
            shown = grab(w);
            return shown.width > 0 && wanted(shown);
        },
        timeoutSeconds);
}

namespace {

// Pixels of the box around (x, y) that differ plainly between two pictures.
int changedPixels(const Picture& a, const Picture& b, int x, int y, int half)
{
    // The box is 2 * half + 1 pixels on a side. Points outside both pictures compare as equal and
    // do not count. A difference of 8 in each channel adds up to 24 and is still taken as
    // unchanged.
    int changed = 0;
    for (int j = y - half; j <= y + half; ++j)
        for (int i = x - half; i <= x + half; ++i) {
            const Picture::Pixel p = a.at(i, j), q = b.at(i, j);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24)
                ++changed;
        }
    return changed;
}

} // namespace

::testing::AssertionResult Screen::carry(Window w, int x, int y, int parkX, int parkY, int half)
{
    // The bare picture must be taken before the shape reaches the parking point, because both
    // waits compare with it. With half = 20 the box has 41 * 41 = 1681 pixels, and more than 33
    // must change before the shape counts as arrived.
    const Picture bare = grab(w);
    const std::string park = "(" + std::to_string(parkX) + ", " + std::to_string(parkY) + ")";
    Picture shown;
    moveTo(w, parkX, parkY);
    // Bare background does not change from one picture to the next; a shape on it shows plainly.
    const int arrived = (2 * half + 1) * (2 * half + 1) / 50;
    ::testing::AssertionResult there = waitForPicture(
        w, "the shape in hand at the parking point " + park,
        [&](const Picture& p) { return changedPixels(bare, p, parkX, parkY, half) > arrived; }, shown);
    if (!there)
        return there;
    // Once the box looks bare again, the program has drawn a picture made after this move. The
    // target must be far enough away that the shape no longer touches the box, or the wait cannot
    // succeed.
    moveTo(w, x, y);
    return waitForPicture(
        w, "the shape in hand gone from the parking point " + park + " on its way to (" + std::to_string(x) + ", " + std::to_string(y) + ")",
        [&](const Picture& p) { return changedPixels(bare, p, parkX, parkY, half) == 0; }, shown);
}

void Screen::resize(Window w, int width, int height)
{
    XResizeWindow(dpy(display_), w, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(dpy(display_), False);
}

namespace {

// The server queues synthetic input and hands it on in its own time, after requests that came
// later (a window's new size, say). These wait until it has: the pointer is where it was sent,
// a button or key is as it was left.
void pointerSeen(Display* d, const std::function<bool(int x, int y, unsigned mask)>& wanted)
{
    pollUntil([&] {
        ::Window root = 0, child = 0;
        int x = 0, y = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        // The first pair of coordinates is relative to the root window, so callers compare with
        // screen positions. The mask holds the buttons and modifiers that are down.
        XQueryPointer(d, DefaultRootWindow(d), &root, &child, &x, &y, &wx, &wy, &mask);
        return wanted(x, y, mask);
    });
}

} // namespace

void Screen::moveTo(Window w, int x, int y)
{
    int wx = 0, wy = 0, width = 0, height = 0;
    geometry(w, wx, wy, width, height);
    // XTest wants screen positions, so the window's corner is added; -1 stands for the screen the
    // pointer is on.
    XTestFakeMotionEvent(dpy(display_), -1, wx + x, wy + y, 0);
    pointerSeen(dpy(display_), [&](int px, int py, unsigned) { return px == wx + x && py == wy + y; });
}

void Screen::button(int number, bool press)
{
    XTestFakeButtonEvent(dpy(display_), static_cast<unsigned>(number), press ? True : False, 0);
    // The button masks are consecutive bits, so button 3 is Button1Mask shifted by two.
    const unsigned down = Button1Mask << (number - 1);
    pointerSeen(dpy(display_), [&](int, int, unsigned mask) { return ((mask & down) != 0) == press; });
}

void Screen::click(Window w, int x, int y, int number)
{
    moveTo(w, x, y);
    button(number, true);
    // Held as long as a quick hand holds it: a window manager that takes the press first (to
    // focus or raise the window) lost a click released at once, now and then.
    sleepSeconds(0.05);
    button(number, false);
}

void Screen::key(const std::string& keysym, bool press)
{
    const KeySym sym = XStringToKeysym(keysym.c_str());
    // Only the key itself is sent, with no modifier, so a and A press the same key.
    const KeyCode code = XKeysymToKeycode(dpy(display_), sym);
    XTestFakeKeyEvent(dpy(display_), code, press ? True : False, 0);
    pollUntil([&] {
        char keys[32];
        XQueryKeymap(dpy(display_), keys);
        // The key map has one bit per key code, eight to a byte: code 38 is bit 6 of byte 4.
        return ((keys[code / 8] >> (code % 8)) & 1) == (press ? 1 : 0);
    });
}

void Screen::tap(const std::string& keysym)
{
    key(keysym, true);
    key(keysym, false);
}

// Returns once the server has processed every request sent so far; False keeps events already
// queued.
void Screen::sync()
{
    XSync(dpy(display_), False);
}

} // namespace GameSession
