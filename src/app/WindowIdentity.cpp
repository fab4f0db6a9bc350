#include "app/WindowIdentity.h"

#include "render/TextureCache.h"

#include <IL/il.h>

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace WindowIdentity {

namespace {

// Appends one icon in _NET_WM_ICON's layout: width, height, then ARGB pixels, top row first.
// Format-32 properties travel through Xlib as longs, whatever the size of a long.
bool appendIcon(const Png& png, std::vector<unsigned long>& out)
{
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    bool ok = ilLoadL(IL_PNG, png.bytes, static_cast<ILuint>(png.length)) == IL_TRUE &&
              ilConvertImage(IL_BGRA, IL_UNSIGNED_BYTE) == IL_TRUE;
    const int width = ilGetInteger(IL_IMAGE_WIDTH);
    const int height = ilGetInteger(IL_IMAGE_HEIGHT);
    ok = ok && width == png.size && height == png.size;
    if (ok) {
        const bool bottomUp = ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_LOWER_LEFT;
        const ILubyte* data = ilGetData();
        out.push_back(static_cast<unsigned long>(width));
        out.push_back(static_cast<unsigned long>(height));
        for (int y = 0; y < height; ++y) {
            const ILubyte* row = data + static_cast<size_t>(bottomUp ? height - 1 - y : y) * width * 4;
            for (int x = 0; x < width; ++x) {
                const ILubyte* p = row + x * 4; // B, G, R, A
                out.push_back(static_cast<unsigned long>(p[3]) << 24 | static_cast<unsigned long>(p[2]) << 16 |
                              static_cast<unsigned long>(p[1]) << 8 | p[0]);
            }
        }
    }
    ilDeleteImages(1, &image);
    return ok;
}

} // namespace

int apply()
{
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable window = glXGetCurrentDrawable();
    if (!display || !window)
        return 0;

    std::vector<unsigned long> pixels;
    int sizes = 0;
    if (TextureCache::startImageLibrary()) {
        for (int i = 0; i < iconCount; ++i)
            sizes += appendIcon(icons[i], pixels) ? 1 : 0;
    }

    // A window manager reads WM_CLASS when the window leaves the withdrawn state, and freeglut has
    // mapped it already: withdraw it, name it, and map it again.
    XWindowAttributes attributes;
    const bool mapped = XGetWindowAttributes(display, window, &attributes) && attributes.map_state != IsUnmapped;
    if (mapped)
        XWithdrawWindow(display, window, XScreenNumberOfScreen(attributes.screen));
    XClassHint hint;
    hint.res_name = const_cast<char*>("orvandel");
    hint.res_class = const_cast<char*>(windowClass);
    XSetClassHint(display, window, &hint);
    if (!pixels.empty()) {
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(pixels.data()),
                        static_cast<int>(pixels.size()));
    }
    if (mapped)
        XMapWindow(display, window);
    XFlush(display);
    return sizes;
}

} // namespace WindowIdentity
