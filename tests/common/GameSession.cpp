#include "common/GameSession.h"

#include <X11/Xlib.h>

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace GameSession {

namespace {
Display* dpy(void* d)
{
    return static_cast<Display*>(d);
}
} // namespace

void sleepSeconds(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

ScratchDir::ScratchDir()
{
    char pattern[] = "/tmp/orvandel-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    path_ = made ? made : "/tmp";
}

ScratchDir::~ScratchDir()
{
    if (path_ != "/tmp") {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
}

void ScratchDir::copy(const std::string& from, const std::string& name) const
{
    const fs::path to = fs::path(path_) / name;
    fs::create_directories(to.parent_path());
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void ScratchDir::write(const std::string& name, const std::string& text) const
{
    const fs::path to = fs::path(path_) / name;
    fs::create_directories(to.parent_path());
    std::ofstream(to, std::ios::binary) << text;
}

Process::~Process()
{
    kill();
    if (!outputPath_.empty())
        ::unlink(outputPath_.c_str());
}

bool Process::start(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                    const std::vector<std::string>& extraEnv)
{
    char pattern[] = "/tmp/orvandel-output-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0)
        return false;
    outputPath_ = pattern;
    pid_ = fork();
    if (pid_ < 0)
        return false;
    if (pid_ == 0) {
        dup2(fd, 1);
        dup2(fd, 2);
        if (chdir(cwd.c_str()) != 0)
            _exit(126);
        for (const std::string& e : extraEnv)
            putenv(strdup(e.c_str()));
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(fd);
    status_ = -1;
    return true;
}

bool Process::running()
{
    if (pid_ <= 0)
        return false;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid_ = -1;
        return false;
    }
    return true;
}

int Process::wait(double timeoutSeconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (running()) {
        if (std::chrono::steady_clock::now() > until)
            return -1;
        sleepSeconds(0.02);
    }
    return status_;
}

void Process::kill()
{
    if (running()) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
}

std::string Process::output() const
{
    std::ifstream in(outputPath_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool Process::waitForOutput(const std::string& text, double timeoutSeconds) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (output().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        sleepSeconds(0.02);
    }
    return true;
}

Picture::Pixel Picture::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {-1, -1, -1};
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

bool Picture::savePpm(const std::string& path) const
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    return static_cast<bool>(out);
}

Screen::Screen()
{
    // A window that has just gone (the game quit) must fail a request, not end the test program.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    display_ = XOpenDisplay(nullptr);
}

Screen::~Screen()
{
    if (display_)
        XCloseDisplay(dpy(display_));
}

namespace {

Window findByName(Display* d, Window w, const std::string& title)
{
    char* name = nullptr;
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

Window Screen::findWindow(const std::string& title, double timeoutSeconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        Window w = findByName(dpy(display_), DefaultRootWindow(dpy(display_)), title);
        if (w) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy(display_), w, &a) && a.map_state == IsViewable) {
                // With no window manager the window may sit partly off screen (GLUT's default
                // place is -1, -1), where it cannot be read back.
                XMoveWindow(dpy(display_), w, 0, 0);
                XSync(dpy(display_), False);
                sleepSeconds(0.1);
                return w;
            }
        }
        if (std::chrono::steady_clock::now() > until)
            return 0;
        sleepSeconds(0.05);
    }
}

bool Screen::geometry(Window w, int& x, int& y, int& width, int& height)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy(display_), w, &a))
        return false;
    Window child = 0;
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
    if (!image)
        return p;
    p.width = width;
    p.height = height;
    p.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            const unsigned long v = XGetPixel(image, i, j);
            const size_t k = (static_cast<size_t>(j) * width + i) * 3;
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
    XFlush(dpy(display_));
}

void Screen::moveTo(Window w, int x, int y)
{
    int wx = 0, wy = 0, width = 0, height = 0;
    geometry(w, wx, wy, width, height);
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
    sleepSeconds(0.05);
    button(number, false);
    sleepSeconds(0.15);
}

void Screen::key(const std::string& keysym, bool press)
{
    const KeySym sym = XStringToKeysym(keysym.c_str());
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
    XSync(dpy(display_), False);
}

} // namespace GameSession
